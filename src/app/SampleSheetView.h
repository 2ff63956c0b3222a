#pragma once

#include "SampleSheet.h"

#include <QWidget>

// Shows a specimen at the width it is given, as tall as the specimen needs
// (it lives in a scroll area).
class TSampleSheetView : public QWidget {
    Q_OBJECT

public:
    explicit TSampleSheetView(QWidget* parent = nullptr);

    void SetSampleSheet(const TSampleSheet& specimen);
    const TSampleSheet& SampleSheet() const { return m_specimen; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSampleSheet m_specimen;
};
