#pragma once

#include <platform/fonts/Fonts.h>

#include <QComboBox>
#include <cstdint>
#include <functional>

namespace fontctl {

// A combo box of the point sizes a font family can be shown in: the sixteen
// standard sizes for a TrueType family, the sizes it really has for a raster
// family. Every assignment of FontName rebuilds the list.
class TFontSizeComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFontSizeComboBox(QWidget* owner = nullptr);

    QString FontName() const { return FFontName; }
    void SetFontName(const QString& name);

    // The box's text: the selected entry's, or the edited text of an
    // editable box; empty for a drop-down list with no selection.
    QString Text() const;
    QStringList Items() const;
    int ItemIndex() const { return currentIndex(); }
    // Setting the selection from code fires no OnClick.
    void SetItemIndex(int index);
    int IndexOf(const QString& text) const;

    // Fired when the user picks a size, and once after each rebuild.
    std::function<void(QObject* sender)> OnClick;

private:
    void RebuildSizes();
    bool AddSizeProc(const platform::EnumeratedFont& font);

    int32_t FPixelsPerInch = 0;
    QString FFontName;
};

} // namespace fontctl
