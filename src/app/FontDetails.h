#pragma once

#include <platform/fonts/FontFacts.h>

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;
class QTextBrowser;

// The font details window: what a family's font files say of themselves,
// one section per face, read from the files when the window is given them.
// Everything in it can be selected, and "Copy all" copies it as plain text.
class TFontDetailsForm : public QDialog {
    Q_OBJECT

public:
    explicit TFontDetailsForm(QWidget* owner = nullptr);

    QTextBrowser* Text = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* InstallButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // The installed family's files (a name the system lacks shows the family
    // that draws it).
    void ShowFamily(const QString& family);
    // A font file that is not installed; "Install" runs OnInstall.
    void ShowFile(const QString& path);
    // The same from the file's bytes, read already.
    void ShowFileData(const QString& path, const QByteArray& data);

    std::function<void()> OnInstall;

private:
    void Show(const QString& title, const QString& note, std::vector<platform::FontFileFacts> files, bool installable);
    void LinkClicked(const QUrl& link);
    void CopyAll();

    std::vector<platform::FontFileFacts> m_files;
    QString m_plain;
};
