#include "Unit3.h"

#include <GlyphoraVersion.h>
#include <platform/core/Application.h>
#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>
#include <widgets/ShelLink.h>
#include <widgets/VrGradient.h>

#include <QFrame>
#include <QIcon>
#include <QLabel>

#include <algorithm>

TForm3* Form3 = nullptr;

namespace {

// The maker's addresses; the web page is shown, not linked: it names where
// the maker is found, and a click on it opens nothing.
const QString MakerEmail = QStringLiteral("glyphora@example.org");
const QString MakerWeb = QStringLiteral("https://example.org");

QFont SizedFont(const QFont& base, int points, bool bold, bool underline = false)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return platform::DrawingFont(font, QStringLiteral("MS Sans Serif"));
}

QLabel* NewLabel(QWidget* owner, const char* name, const QRect& bounds, const QString& caption)
{
    auto* label = new QLabel(caption, owner);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A right-aligned link label of a fixed size, aqua and lime on hover.
widgets::TShellLink* NewLink(QWidget* owner, const char* name, const QRect& bounds, const QString& caption)
{
    auto* link = new widgets::TShellLink(owner);
    link->setObjectName(QLatin1String(name));
    link->setGeometry(bounds);
    link->setTextFormat(Qt::PlainText);
    link->setText(caption);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFont font = SizedFont(owner->font(), 8, false, true);
    link->SetLabelFont({font, QColor(0x00, 0xFF, 0xFF)});
    link->SetFocusFont({font, QColor(0x00, 0xFF, 0x00)});
    link->setAccessibleName(caption);
    return link;
}

} // namespace

// The captions are laid out for a narrow bitmap face; in the wider stand-in a
// caption that would be cut takes the free room inside the bevel: the name
// and purpose to the right, the right-aligned links to the left.
void TForm3::FitCaptions()
{
    const QRect inside = bvlFrame->geometry().adjusted(4, 2, -4, -2);
    for (QLabel* label : {lblProductName, lblPurpose}) {
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        if (width > label->width())
            label->setFixedWidth(std::min(width, inside.right() + 1 - label->x()));
    }
    for (widgets::TShellLink* link : {ShellLink1, ShellLink2}) {
        link->FitHeight();
        QRect bounds = link->geometry();
        const int left = std::max(inside.left(), bounds.right() + 1 - link->fontMetrics().horizontalAdvance(link->text()) - 2);
        if (left < bounds.left()) {
            bounds.setLeft(left);
            link->setGeometry(bounds);
        }
    }
}

TForm3::TForm3(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About Glyphora"));
    setFixedSize(249, 114);
    move(311, 191);
    setFont(SizedFont(font(), 8, false));

    // The gradient first, behind every other part.
    VrGradient1 = new widgets::TVrGradient(this);
    VrGradient1->setObjectName(QStringLiteral("VrGradient1"));
    VrGradient1->setGeometry(rect());
    VrGradient1->SetStartColor(platform::clWhite);

    bvlFrame = new QFrame(this);
    bvlFrame->setObjectName(QStringLiteral("bvlFrame"));
    bvlFrame->setGeometry(8, 8, 233, 97);
    bvlFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(16, 17, 32, 32);
    imgIcon->setScaledContents(true);
    imgIcon->setPixmap(QIcon(QStringLiteral(":/icons/glyphora-32.png")).pixmap(32, 32));

    lblProductName = NewLabel(this, "lblProductName", {56, 18, 97, 16},
                              QStringLiteral("Glyphora v") + QStringLiteral(GLYPHORA_VERSION));
    lblProductName->setFont(SizedFont(font(), 10, true));
    lblPurpose = NewLabel(this, "lblPurpose", {57, 34, 98, 13}, QStringLiteral("Installed fonts reader"));
    lblAuthor = NewLabel(this, "lblAuthor", {14, 56, 221, 13}, QStringLiteral("Made by the Glyphora developers"));
    lblAuthor->setFont(SizedFont(font(), 8, true));

    ShellLink1 = NewLink(this, "ShellLink1", {51, 71, 185, 13}, QStringLiteral("email: ") + MakerEmail);
    ShellLink1->SetLink(QStringLiteral("mailto:") + MakerEmail);
    ShellLink2 = NewLink(this, "ShellLink2", {42, 88, 194, 13}, QStringLiteral("Web page: ") + MakerWeb);
    FitCaptions();

    platform::Application::RegisterForm(this);
}

// The window opens with the focus on itself, its close path: Escape closes
// it, and Tab reaches the links, which then show a focus frame.
void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}
