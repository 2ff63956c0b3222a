/*
 * Checks the about window TForm3: where its parts lie, what its mail and web labels do when
 * clicked, and how it closes. Each test builds a form of its own on the stack, so nothing carries
 * over from one test to the next. Clicks and keys are sent as events to the real widgets, and the
 * results are read back from the form's parts or from the recorded URLs.
 */
#include <TestSupport.h>
#include <app/Unit3.h>
#include <platform/core/Application.h>
#include <widgets/ShelLink.h>
#include <widgets/VrGradient.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

TEST(AboutWindow, LaysOutItsPartsOverTheGradient)
{
    TForm3 form;
    EXPECT_EQ(form.windowTitle(), "About Glyphora");
    EXPECT_EQ(form.size(), QSize(249, 114));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.pos(), QPoint(311, 191));
    EXPECT_TRUE(platform::Application::Forms().contains(&form));

    const struct {
        QWidget* part;
        const char* name;
        QRect bounds;
    } parts[] = {
        {form.bvlFrame, "bvlFrame", {8, 8, 233, 97}},
        {form.imgIcon, "imgIcon", {16, 17, 32, 32}},
        {form.lblProductName, "lblProductName", {56, 18, 97, 16}},
        {form.lblPurpose, "lblPurpose", {57, 34, 98, 13}},
        {form.lblAuthor, "lblAuthor", {14, 56, 221, 13}},
        {form.ShellLink1, "ShellLink1", {51, 71, 185, 13}},
        {form.ShellLink2, "ShellLink2", {42, 88, 194, 13}},
        {form.VrGradient1, "VrGradient1", {0, 0, 249, 114}},
    };
    for (const auto& p : parts) {
        // Stops the test on a missing part, because the checks below read through the pointer.
        ASSERT_NE(p.part, nullptr) << p.name;
        EXPECT_EQ(p.part->objectName(), p.name);
        // A caption may take free room beside its place, never less than it;
        // a link grows about its middle to its line's height.
        EXPECT_TRUE(p.part->geometry().contains(p.bounds)) << p.name;
        // One pixel of slack covers growth that cannot be split evenly: a link at y 71, 13 high,
        // has its middle at 77; grown to 16 high from y 69 it spans 69 to 84, and the integer
        // middle is 76.
        EXPECT_LE(std::abs(p.part->geometry().center().y() - p.bounds.center().y()), 1) << p.name;
        // The gradient fills the whole window and the frame is the container itself, so neither is
        // tested for lying inside it. The frame spans y 8 to 104, and ShellLink2 ends at 100 as
        // designed, which leaves four pixels to grow downwards.
        if (p.part != form.VrGradient1 && p.part != form.bvlFrame) {
            EXPECT_TRUE(form.bvlFrame->geometry().contains(p.part->geometry())) << p.name;
        }
    }
    // The gradient is the bottom-most part, white at the top to black.
    EXPECT_EQ(form.children().indexOf(form.VrGradient1), 0);
    EXPECT_EQ(form.VrGradient1->StartColor(), platform::clWhite);
    EXPECT_EQ(form.VrGradient1->EndColor(), platform::clBlack);

    EXPECT_EQ(form.lblProductName->text(), "Glyphora v1.0");
    EXPECT_TRUE(form.lblProductName->font().bold());
    EXPECT_EQ(form.lblProductName->font().pointSize(), 10);
    EXPECT_EQ(form.lblPurpose->text(), "Installed fonts reader");
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QLabel* label : {form.lblProductName, form.lblPurpose, static_cast<QLabel*>(form.ShellLink1),
                          static_cast<QLabel*>(form.ShellLink2)})
    {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "not cut";
        EXPECT_LE(label->fontMetrics().height(), label->height()) << "descenders not cut";
    }
    EXPECT_FALSE(form.imgIcon->pixmap().isNull());
    EXPECT_TRUE(form.ShellLink1->text().startsWith("email: "));
    EXPECT_TRUE(form.ShellLink2->text().startsWith("Web page: https"));
    for (widgets::TShellLink* link : {form.ShellLink1, form.ShellLink2}) {
        EXPECT_EQ(link->LabelFont().Color, QColor(0, 255, 255));
        EXPECT_EQ(link->FocusFont().Color, QColor(0, 255, 0));
        EXPECT_TRUE(link->LabelFont().Font.underline());
        EXPECT_TRUE(link->alignment() & Qt::AlignRight);
    }
}

TEST(AboutWindow, TheMailLabelOpensANewMailAndTheWebLabelNothing)
{
    TForm3 form;
    testsupport::OpenedUrls opened;
    // The address comes from the caption itself, so the test holds for any address and checks only
    // that the caption and the mail agree.
    const QString address = form.ShellLink1->text().mid(QStringLiteral("email: ").size());
    testsupport::LeftClick(form.ShellLink1);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front(), QUrl(QStringLiteral("mailto:") + address));
    testsupport::LeftClick(form.ShellLink2);
    // Still the one mail from before: the web label added nothing.
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST(AboutWindow, EscapeAndTheCloseBoxHideItForTheNextShowing)
{
    TForm3 form;
    for (const bool escape : {true, false}) {
        // exec() blocks until the window closes, so the closing step is queued beforehand and runs
        // once its event loop has started. Capturing by reference works because exec() returns
        // within the same pass of the loop.
        QTimer::singleShot(0, &form, [&] {
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&form, &key);
            } else {
                form.close();
            }
        });
        form.exec();
        EXPECT_FALSE(form.isVisible());
    }
    // Both closings are over here, and the second exec() already ran on the same form.
    EXPECT_EQ(form.lblProductName->text(), "Glyphora v1.0") << "the window is kept";
}

