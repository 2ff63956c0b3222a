#pragma once

#include <QVariant>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
namespace fontctl { class TUnicodeGrid; }

// The character map's view of a font over all of Unicode: a list of the
// blocks with how many of their characters the font has, a search field, the
// chosen block or the search results as a grid, and the character last
// clicked shown large with its code point. Copies in four forms and drags
// out; the last characters handed out are kept as "Recent".
class TUnicodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int ViewWidth = 783, ViewHeight = 480;
    static constexpr int RecentCount = 32;

    explicit TUnicodeView(QWidget* owner = nullptr);

    QLineEdit* Search = nullptr;
    QCheckBox* HideLacking = nullptr; // hides the blocks the font lacks entirely
    QListWidget* Blocks = nullptr;
    fontctl::TUnicodeGrid* Grid = nullptr;
    QLabel* CharName = nullptr;   // the selected character's code point and name
    QLabel* LargeChar = nullptr;  // the character last clicked, large
    QLabel* CodeDisplay = nullptr; // its code point, "U+20AC"

    // The font of the grid and the large display; the counts follow.
    void SetFontName(const QString& name);

    // The characters last handed out, the latest first.
    const std::vector<char32_t>& Recent() const { return m_recent; }
    void SetRecent(std::vector<char32_t> recent);

    void GridClick();
    void GridChange();
    void BlocksChange();
    void SearchChange();
    void HideLackingClick();

private:
    void FillBlocks();
    void ShowBlock(int row);
    void HandedOut(char32_t code);
    void AddCopyAction(const QString& caption, QString (*form)(char32_t), bool shortcut);

    std::vector<int> m_counts;
    std::vector<char32_t> m_recent;
    QVariant m_shown; // the list item data of the block the grid shows; none for results
};
