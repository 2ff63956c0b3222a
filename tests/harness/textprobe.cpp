// A small program with one text field, for the end-to-end tests that hand
// text to another program: drops land in its field, and it reads the
// clipboard another program set.
//
// Usage: glyphora_textprobe
// Prints "ready <x> <y>" once shown, with the screen point of the field's
// centre, and "text <json string>" whenever the field's
// text changes. Commands on stdin, one a line: "clipboard" answers
// "clipboard <json string>"; "quit".
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const char* what, const QString& text)
{
    // A JSON array of one string, its brackets dropped: a JSON string.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    std::printf("%s %s\n", what, json.mid(1, json.size() - 2).constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Glyphora text probe"));
    field.setGeometry(700, 700, 320, 40);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) { Say("text", text); });
    field.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin) || QByteArray(line).trimmed() == "quit") {
            QApplication::quit();
            return;
        }
        if (QByteArray(line).trimmed() == "clipboard")
            Say("clipboard", QGuiApplication::clipboard()->text());
    });
    // Where the field is once the window is on the screen.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (!field.windowHandle() || !field.windowHandle()->isExposed())
            return;
        shown.stop();
        const QPoint centre = field.mapToGlobal(field.rect().center());
        std::printf("ready %d %d\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    shown.start(50);
    return QApplication::exec();
}
