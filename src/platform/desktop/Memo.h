#pragma once

#include <QPlainTextEdit>

namespace platform {

// A multi-line edit whose text is read and written with CR LF line breaks
// and which holds at most `Capacity` characters.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    // 4 MiB of characters: far beyond any sample text, small enough that the
    // edit stays responsive.
    static constexpr qsizetype Capacity = 4 * 1024 * 1024;

    explicit TMemo(QWidget* owner = nullptr);

    // The whole text as typed, line breaks as CR LF; no-break spaces, line
    // and paragraph separators stay as they are.
    QString Text() const;
    // Replaces the whole text; CR LF, lone CR and lone LF all break a line.
    // Raises "Text exceeds memo capacity" for a text over the capacity.
    void SetText(const QString& text);
    // The same, as one step the user can undo (Ctrl+Z brings the text back).
    void ReplaceText(const QString& text);
    void Clear();

    // Font changes between these reach the text once, at the last
    // EndUpdate: each font the text is laid out in costs a font engine.
    void BeginUpdate();
    void EndUpdate();

protected:
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InsertMarked(const QString& text);
    void FitWrapTo(QStringView text);
    void AdjustScrollBars();

    int m_updating = 0;
    bool m_fontPending = false;
};

} // namespace platform
