#pragma once

#include "CoordIni.h"

#include <QPainter>
#include <QStringList>

namespace skinmaker {

// Stand-ins for the ordinary controls of the main window, placed and
// coloured from coord.ini, with sample content. `fonts` are the family names
// shown in the list; `chosen` is the one shown selected and previewed.
void paintFontList(QPainter& p, const CoordIni& ini, const QStringList& fonts, int chosen);
void paintSettingsPanel(QPainter& p, const CoordIni& ini, const QString& fontName);
void paintMemo(QPainter& p, const CoordIni& ini, const QString& fontName);

} // namespace skinmaker
