#pragma once

#include "SkinFormat.h"

#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class TIniFile;
}

// A skin folder path is relative unless it starts with "/" ("//" included).
bool isRelativePath(const QString& path);

// The folder made absolute: a relative one is taken inside the program
// folder, which ends with "/". Nothing is added or removed at the end.
QString ResolveSkinFolder(const QString& folder);

// The folder made absolute and created (one level) when missing. Raises
// RirudovShapeException "Can not create folder: <folder>" when it cannot be.
QString MakeSkinFolder(const QString& folder);

// Geometry read from a skin folder comes from outside the program: positions
// are kept within -16384..16384, sizes within 0..16384.
int SkinPosition(int value);
int SkinSize(int value);

// Reads a place from `section` of coord.ini and applies each value to
// `widget` before the next is read: left, top, width, height. Without
// `layout` a missing or unreadable value keeps the widget's current one;
// with it, the value takes the layout's default, and an unsized layout
// reads no size.
void ReadSkinGeometry(const platform::TIniFile& ini, const QString& section, const skinformat::GeometryKeys& keys,
                      QWidget& widget, const skinformat::LayoutSection* layout = nullptr);

// Writes `bounds` into `section` of coord.ini as left, top, width, height
// (for a window: the place of its frame and the size of its client area).
void WriteSkinGeometry(platform::TIniFile& ini, const QString& section, const QRect& bounds);
