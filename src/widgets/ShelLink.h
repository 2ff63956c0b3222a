#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>

namespace widgets {

// A label's look as the forms set it: the typeface and the text colour.
struct TLabelFont {
    QFont Font;
    QColor Color;
};

// A text label that acts as a hyperlink: its caption shows in FocusFont
// while the pointer is over it, a frame around it shows the keyboard focus,
// and a click, Space or Enter hands Link to the desktop to be opened.
class TShellLink : public QLabel {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // The most a link may hold; a longer one opens nothing, since a cut-off
    // address would open something the label does not name.
    static constexpr int MaxLinkLength = 255;

    explicit TShellLink(QWidget* owner = nullptr);

    TLabelFont FocusFont() const { return FFocusFont; }
    // Copies the given font's attributes; shown at once while the label is hot.
    void SetFocusFont(const TLabelFont& font);

    QString Link() const { return FLink; }
    void SetLink(const QString& link) { FLink = link; }

    // The label's own font, as the ordinary label shows it.
    TLabelFont LabelFont() const;
    void SetLabelFont(const TLabelFont& font);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // Holds LinkClick from construction; assigning another handler replaces it.
    TNotifyEvent OnClick;

    void LinkClick(QObject* sender);

    // Grows the label's height, about its middle and within its parent, to
    // the line height of its font, so that descenders and the underline show.
    void FitHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The focus font shows while the pointer is over the label; the font of
    // the moment it became hot comes back after.
    void SetHot(bool pointer);
    void Click();

    TLabelFont FFocusFont;
    TLabelFont SavedFont;
    QString FLink;
    TNotifyEvent KeptClick;
    bool PointerInside = false;
    bool Pressed = false;
};

} // namespace widgets
