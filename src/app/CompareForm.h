#pragma once

#include "SampleSheet.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class TSampleSheetView;
struct TOptions;

namespace fontctl {
class TFontSizeComboBox;
}

// The "Compare fonts" window: families the user adds, each with the sample
// text in its face at the window's size (shared bold and italic), a
// waterfall of one family at every size of the size box, or one line of
// every family overlaid in different colours. It keeps its families, mode,
// size, styles and place in the options it is given, which the main window
// stores.
class TCompareForm : public QWidget {
    Q_OBJECT

public:
    // `options` outlives the window; `families` are the installed ones the
    // name field looks in.
    TCompareForm(TOptions& options, QWidget* parent = nullptr);

    // Parts.
    QLineEdit* NameEdit = nullptr;
    QLabel* NameHint = nullptr;
    QListWidget* FamilyList = nullptr;
    QComboBox* ModeBox = nullptr;
    fontctl::TFontSizeComboBox* SizeBox = nullptr;
    QCheckBox* BoldBox = nullptr;
    QCheckBox* ItalicBox = nullptr;
    QPushButton* ExportButton = nullptr;
    QScrollArea* Scroll = nullptr;
    TSampleSheetView* View = nullptr;

    // Adds a family at the end; one already listed is not added again.
    void AddFamily(const QString& family);
    // Adds the first installed family whose name holds every typed word;
    // false when none matches (the hint says so).
    bool AddByName(const QString& typed);
    void RemoveSelected();
    // Moves the selected family one place up (-1) or down (+1).
    void MoveSelected(int step);
    QStringList Families() const;

    // The sample and the colours the specimen is drawn with.
    void SetSample(const QString& text);
    void SetColors(const QColor& back, const QColor& fore);

    // What the window shows, as a specimen.
    TSampleSheet SampleSheet() const;
    void ExportClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateParts();
    void RestoreOptions();
    void Changed();
    void StoreGeometry();

    TOptions& m_options;
    QString m_sample;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
    bool m_restoring = false;
};
