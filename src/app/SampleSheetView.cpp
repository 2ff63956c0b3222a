/*
 * Shows its own copy of a specimen in a widget whose height follows from its width. SetSampleSheet
 * replaces the copy and renews description, geometry and picture; heightForWidth measures and
 * paintEvent draws, both through the specimen itself.
 */
#include "SampleSheetView.h"

#include <QPainter>

#include <cmath>

TSampleSheetView::TSampleSheetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SampleSheet"));
    setAccessibleName(QStringLiteral("SampleSheet"));
}

void TSampleSheetView::SetSampleSheet(const TSampleSheet& specimen)
{
    m_specimen = specimen;
    // The text the specimen shows, for screen readers.
    setAccessibleDescription(m_specimen.families.join(QStringLiteral(", ")) + QStringLiteral(": ")
                             + m_specimen.Line());
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
    update();
}

QSize TSampleSheetView::sizeHint() const
{
    return {400, heightForWidth(400)};
}

int TSampleSheetView::heightForWidth(int width) const
{
    // Rounded up, so that a fractional last pixel row is not cut off.
    return static_cast<int>(std::ceil(m_specimen.Layout(*this, width).height()));
}

void TSampleSheetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_specimen.back);
    m_specimen.Paint(painter, width());
}
