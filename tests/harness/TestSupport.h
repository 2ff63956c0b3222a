#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace testsupport {

// What the private font setup holds (tests/harness/make_testfonts.py).
// The installed families, sorted without regard to case.
QStringList installedFamilies();
// The TrueType families among them.
QStringList trueTypeFamilies();
// Raster families with the sizes they list at 96 pixels per inch.
std::vector<std::pair<QString, QStringList>> rasterFamilySizes();
// The sixteen sizes of a TrueType family.
QStringList standardSizes();

// The bytes of a file, or "(unreadable)".
QByteArray fileBytes(const QString& path);
// Writes a whole file, making its folder when needed; fails the test when it cannot.
void putFile(const QString& path, const QByteArray& bytes);

// Runs `body` with writes beyond `bytes` per file failing as on a full disk
// (a file size limit, with its signal ignored); false when the limit could
// not be set.
bool WithFileSizeLimit(long bytes, const std::function<void()>& body);

// A modal box would stop a test program for good: outside an
// ErrorBoxRecorder (or a MessageBoxRecorder), an error box (or a message
// box) fails the running test instead.
void FailOnErrorBox();
void FailOnMessageBox();

// Records what the message boxes of the program (warnings and the like)
// would have shown; outside one, such a box fails the running test.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    const QStringList& texts() const { return m_texts; }
    const QStringList& captions() const { return m_captions; }

private:
    QStringList m_texts;
    QStringList m_captions;
};

// Records what the application's error box would have shown.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder();
    ~ErrorBoxRecorder();
    const QStringList& texts() const { return m_texts; }
    const QStringList& captions() const { return m_captions; }
    void clear() { m_texts.clear(); m_captions.clear(); }

private:
    QStringList m_texts;
    QStringList m_captions;
};

// A left button press and release at `at`, sent straight to the widget.
void LeftClick(QWidget* widget, QPointF at = QPointF(3, 3));

// What a window gets when the window manager minimises it and shows it
// again: a spontaneous hide event, then a spontaneous show event.
void MinimiseAndRestore(QWidget* window);

// Receives what the program hands to the desktop to open (mailto, http,
// https and file links) while it exists, instead of the desktop.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace testsupport

// Readable failure messages for Qt strings.
#include <QDebug>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}
