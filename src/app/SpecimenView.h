#pragma once

#include "Specimen.h"

#include <QWidget>

// Shows a specimen at the width it is given, as tall as the specimen needs
// (it lives in a scroll area).
class TSpecimenView : public QWidget {
    Q_OBJECT

public:
    explicit TSpecimenView(QWidget* parent = nullptr);

    void SetSpecimen(const TSpecimen& specimen);
    const TSpecimen& Specimen() const { return m_specimen; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSpecimen m_specimen;
};
