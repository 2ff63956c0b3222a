/*
 * Turns skin folder names into paths and carries widget geometry to and from coord.ini. Saving
 * goes through MakeSkinFolder, then WriteSkinGeometry; loading goes through ResolveSkinFolder,
 * which tests nothing on disk, then ReadSkinGeometry. Limits apply on reading alone, so bounds are
 * written as given.
 */
#include "SkinFolder.h"

#include "RirudovShapeException.h"

#include <platform/core/Application.h>
#include <platform/core/Files.h>
#include <platform/store/IniFile.h>

#include <QWidget>
#include <algorithm>

using skinformat::GeometryKeys;
using skinformat::LayoutSection;

bool isRelativePath(const QString& path)
{
    return !path.startsWith(u'/');
}

QString ResolveSkinFolder(const QString& folder)
{
    if (isRelativePath(folder))
        return platform::Application::ProgramFolder() + folder;
    return folder;
}

QString MakeSkinFolder(const QString& folder)
{
    const QString resolved = ResolveSkinFolder(folder);
    // An existing folder skips CreateDir, so saving into it again does not raise.
    if (!platform::DirectoryExists(resolved) && !platform::CreateDir(resolved))
        throw RirudovShapeException(QStringLiteral("Can not create folder: ") + resolved);
    return resolved;
}

int SkinPosition(int value)
{
    // A stored 20000 becomes 16384.
    return std::clamp(value, -16384, 16384);
}

int SkinSize(int value)
{
    return std::clamp(value, 0, 16384);
}

void ReadSkinGeometry(const platform::TIniFile& ini, const QString& section, const GeometryKeys& keys,
                      QWidget& widget, const LayoutSection* layout)
{
    // Each default is the widget's value when it is read, or the layout's.
    const auto read = [&](const char* key, int current, int LayoutSection::*def) {
        return ini.ReadInteger(section, QLatin1String(key), layout ? layout->*def : current);
    };
    widget.move(SkinPosition(read(keys.left, widget.x(), &LayoutSection::left)), widget.y());
    widget.move(widget.x(), SkinPosition(read(keys.top, widget.y(), &LayoutSection::top)));
    // The position is already applied; an unsized layout such as kSettingForFont returns before
    // its zero width and height could collapse the widget.
    if (layout && !layout->sized)
        return;
    widget.resize(SkinSize(read(keys.width, widget.width(), &LayoutSection::width)), widget.height());
    // Asking for width() again keeps what the first resize really gave, which a minimum or maximum
    // size may have changed.
    widget.resize(widget.width(), SkinSize(read(keys.height, widget.height(), &LayoutSection::height)));
}

void WriteSkinGeometry(platform::TIniFile& ini, const QString& section, const QRect& bounds)
{
    // The same keys TRirudovShapeShifter::LoadSkin passes when it reads the place back.
    const GeometryKeys& keys = skinformat::kComponentKeys;
    ini.WriteInteger(section, QLatin1String(keys.left), bounds.x());
    ini.WriteInteger(section, QLatin1String(keys.top), bounds.y());
    ini.WriteInteger(section, QLatin1String(keys.width), bounds.width());
    ini.WriteInteger(section, QLatin1String(keys.height), bounds.height());
}
