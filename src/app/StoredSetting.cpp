// The stored settings' part that needs no window: the store's sections and
// how a value of each kind is read from the store and written to it.
#include "StoredSetting.h"

#include <platform/store/RegIniFile.h>

QVariant TStoredSetting::ReadFrom(platform::TRegIniFile& reg, const QString& section) const
{
    switch (kind) {
    case Kind::Integer:
        return reg.ReadInteger(section, name, def.toInt());
    case Kind::Boolean:
        return reg.ReadBool(section, name, def.toBool());
    case Kind::String:
        break;
    }
    return reg.ReadString(section, name, def.toString());
}

void TStoredSetting::WriteTo(platform::TRegIniFile& reg, const QString& section, const QVariant& value) const
{
    switch (kind) {
    case Kind::Integer:
        reg.WriteInteger(section, name, value.toInt());
        return;
    case Kind::Boolean:
        reg.WriteBool(section, name, value.toBool());
        return;
    case Kind::String:
        break;
    }
    reg.WriteString(section, name, value.toString());
}

const QString& TStoredSetting::MainSection()
{
    static const QString section = QStringLiteral("Glyphora");
    return section;
}

const QString& TStoredSetting::OptionsSection()
{
    static const QString section = QStringLiteral("Options");
    return section;
}
