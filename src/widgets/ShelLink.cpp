#include "ShelLink.h"

#include "FocusRing.h"

#include <platform/core/Application.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace widgets {

namespace {

// Accessibility tools see the label as a link named by its caption, which
// they can press like the pointer does.
class ShellLinkAccessible : public QAccessibleWidget {
public:
    explicit ShellLinkAccessible(TShellLink* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            label()->LinkClick(label());
    }

private:
    TShellLink* label() const { return static_cast<TShellLink*>(widget()); }
};

QAccessibleInterface* ShellLinkFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("widgets::TShellLink") && object && object->isWidgetType())
        return new ShellLinkAccessible(static_cast<TShellLink*>(object));
    return nullptr;
}

} // namespace

TShellLink::TShellLink(QWidget* owner)
    : QLabel(owner)
{
    static const bool registered = (QAccessible::installFactory(ShellLinkFactory), true);
    Q_UNUSED(registered);
    // Reached by Tab; a click opens the link without taking the focus.
    setFocusPolicy(Qt::TabFocus);

    // A focus font with the default attributes, and the label's font kept.
    FFocusFont = {QFont(), QColor(Qt::black)};
    SavedFont = LabelFont();
    // The click opens the link; a handler the label held before is kept.
    KeptClick = std::move(OnClick);
    OnClick = [this](QObject* sender) { LinkClick(sender); };
}

void TShellLink::SetFocusFont(const TLabelFont& font)
{
    FFocusFont = font;
    if (PointerInside)
        SetLabelFont(FFocusFont);
}

TLabelFont TShellLink::LabelFont() const
{
    return {font(), palette().color(QPalette::WindowText)};
}

void TShellLink::SetLabelFont(const TLabelFont& value)
{
    setFont(value.Font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, value.Color);
    setPalette(p);
}

void TShellLink::LinkClick(QObject* sender)
{
    // Hand the link to the desktop; what it makes of it is not looked at.
    // An empty link, or one longer than a link may be, opens nothing.
    if (!FLink.isEmpty() && FLink.size() <= MaxLinkLength) {
        const QUrl url(FLink, QUrl::StrictMode);
        if (url.isValid())
            QDesktopServices::openUrl(url);
    }
    if (KeptClick)
        KeptClick(sender);
}

void TShellLink::SetHot(bool pointer)
{
    if (pointer == PointerInside)
        return;
    PointerInside = pointer;
    if (PointerInside) {
        SavedFont = LabelFont();
        SetLabelFont(FFocusFont);
    } else {
        SetLabelFont(SavedFont);
    }
}

void TShellLink::FitHeight()
{
    const int need = fontMetrics().height() + 3; // the line, the underline below it and the focus frame
    QRect bounds = geometry();
    if (bounds.height() >= need)
        return;
    const int limit = parentWidget() ? parentWidget()->height() : bounds.bottom() + need;
    const int top = std::clamp(bounds.center().y() - need / 2, 0, std::max(0, limit - need));
    bounds.setTop(top);
    bounds.setHeight(std::min(need, limit - top));
    setGeometry(bounds);
}

void TShellLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    SetHot(true);
    if (OnMouseEnter)
        platform::Application::Guard([&] { OnMouseEnter(this); });
}

void TShellLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Pressed = false;
    SetHot(false);
    if (OnMouseLeave)
        platform::Application::Guard([&] { OnMouseLeave(this); });
}

void TShellLink::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void TShellLink::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

// The caption is drawn by the label itself so that its underline runs below
// the descenders, where the font's own would cross them ("g" read as "q" at
// small sizes). The keyboard focus is a dotted frame around it, in the focus
// ring's black and white.
void TShellLink::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont plain = font();
    const bool underline = plain.underline();
    plain.setUnderline(false);
    painter.setFont(plain);
    const QFontMetrics metrics(plain);
    const QRect inside = contentsRect();
    const QRect text = QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()),
                                           QSize(metrics.horizontalAdvance(this->text()), metrics.height() + 1), inside);
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                          this->text(), foregroundRole());
    if (underline) {
        const int y = text.top() + metrics.ascent() + metrics.descent();
        painter.fillRect(QRect(text.left(), y, text.width(), std::max(1, metrics.lineWidth())),
                         palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    }
    if (!hasFocus())
        return;
    TFocusRing::DrawFrame(painter, text.adjusted(-1, -1, 0, 1).intersected(rect()), 1);
}

void TShellLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Pressed = true;
    QLabel::mousePressEvent(event);
}

void TShellLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A left click is a press and a release over the label.
    const bool click = Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    Pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}

void TShellLink::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Click();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TShellLink::Click()
{
    if (OnClick)
        platform::Application::Guard([&] { OnClick(this); });
}

} // namespace widgets
