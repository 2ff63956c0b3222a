/*
 * Shows its own copy of a TSpecimen in a widget whose height follows from its width. SetSpecimen
 * replaces the copy and renews description, geometry and picture; heightForWidth measures and
 * paintEvent draws, both through the specimen itself.
 */
#include "SpecimenView.h"

#include <QPainter>

#include <cmath>

TSpecimenView::TSpecimenView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Specimen"));
    setAccessibleName(QStringLiteral("Specimen"));
}

void TSpecimenView::SetSpecimen(const TSpecimen& specimen)
{
    m_specimen = specimen;
    // The text the specimen shows, for screen readers.
    setAccessibleDescription(m_specimen.families.join(QStringLiteral(", ")) + QStringLiteral(": ")
                             + m_specimen.Line());
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
    update();
}

QSize TSpecimenView::sizeHint() const
{
    return {400, heightForWidth(400)};
}

int TSpecimenView::heightForWidth(int width) const
{
    // Rounded up, so that a fractional last pixel row is not cut.
    return static_cast<int>(std::ceil(m_specimen.Layout(*this, width).height()));
}

void TSpecimenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_specimen.back);
    m_specimen.Paint(painter, width());
}
