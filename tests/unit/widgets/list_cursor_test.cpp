/*
 * Tests ListCursor, a row and column position in a two-column list whose row count and cell
 * editors depend on the modes given to SetModes. Also tests NumberCellRules, which decides whether
 * the number cell editor takes a key. Table cases cover wrapping, column swapping, the editor for
 * each column and mode, the valve index of cell text, and typing into a number cell.
 */
#include "list_cursor.h"
#include "number_cell_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WrapCase {
    int firstColumnMode;
    int startRow;
    bool down;
    int expectedRow;
};

TEST(ListCursorWrapping, ArrowsWrapAtTheModesRowCount) {
    // Time and number modes give rows 0..9 and date mode gives rows 0..4. Down from the last row
    // goes to 0, up from 0 goes to the last row, and the column stays 1.
    const WrapCase cases[] = {
        {ListCursor::TimeMode, 9, true, 0},   {ListCursor::TimeMode, 0, false, 9},
        {ListCursor::TimeMode, 4, true, 5},   {ListCursor::NumberMode, 9, true, 0},
        {ListCursor::DateMode, 3, true, 4},   {ListCursor::DateMode, 4, true, 0},
        {ListCursor::DateMode, 0, false, 4},  {ListCursor::NumberMode, 5, false, 4},
    };
    for (const WrapCase& c : cases) {
        ListCursor cursor;
        cursor.SetModes(c.firstColumnMode, ListCursor::ValveMode, 0);
        cursor.setCell(1, c.startRow);
        c.down ? cursor.down() : cursor.up();
        EXPECT_EQ(cursor.row(), c.expectedRow) << c.firstColumnMode << " from " << c.startRow;
        EXPECT_EQ(cursor.column(), 1);
    }
}

TEST(ListCursorWrapping, LeftAndRightSwapColumn) {
    ListCursor cursor;
    cursor.setCell(0, 3);
    // otherColumn toggles between columns 0 and 1 and keeps the row.
    cursor.otherColumn();
    EXPECT_EQ(cursor.column(), 1);
    cursor.otherColumn();
    EXPECT_EQ(cursor.column(), 0);
    EXPECT_EQ(cursor.row(), 3);
}

TEST(ListCursorModes, RowCountAndOwnerFlag) {
    ListCursor cursor;
    // The third SetModes argument comes back as ownerFlag. Date mode in the first column gives 5
    // rows and time mode gives 10.
    cursor.SetModes(ListCursor::DateMode, 2, 7);
    EXPECT_EQ(cursor.rowCount(), 5);
    EXPECT_EQ(cursor.ownerFlag(), 7);
    cursor.SetModes(ListCursor::TimeMode, ListCursor::ValveMode, 0);
    EXPECT_EQ(cursor.rowCount(), 10);
}

TEST(ListCursorModes, EditorPerColumnAndMode) {
    // Column 0 follows the first mode and column 1 the second. In column 0, modes 0, 1 and 2 pick
    // the time, number and date editors; in column 1 they pick the valve list, number and date
    // editors. A second mode of 5 also gives the date picker.
    const struct {
        int first;
        int second;
        int column;
        CellEditor editor;
    } cases[] = {
        {0, 0, 0, CellEditor::Time},       {1, 0, 0, CellEditor::Number},
        {2, 2, 0, CellEditor::DatePicker}, {0, 0, 1, CellEditor::ValveList},
        {0, 1, 1, CellEditor::Number},     {2, 2, 1, CellEditor::DatePicker},
        {1, 5, 1, CellEditor::DatePicker},
    };
    for (const auto& c : cases) {
        ListCursor cursor;
        cursor.SetModes(c.first, c.second, 0);
        EXPECT_EQ(cursor.editorFor(c.column), c.editor) << c.first << c.second << c.column;
    }
}

TEST(ListCursorModes, ValveEntryOfCellText) {
    // Only the exact, case-sensitive names Low, High and Vent map to 0, 1 and 2. Anything else,
    // including empty text, gives 3.
    const struct {
        const char* text;
        int index;
    } cases[] = {{"Low", 0}, {"High", 1}, {"Vent", 2}, {"VENT", 3}, {"", 3}, {" ", 3}, {"low", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ListCursor::valveIndexOf(c.text), c.index) << '"' << c.text << '"';
}

// Feeds characters at the caret, as the number editor does.
std::string typeNumber(std::string text, const std::string& keys) {
    for (char c : keys) {
        // Each key is offered with an empty selection at the end of the text and appended only if
        // accepted.
        const int caret = static_cast<int>(text.size());
        if (NumberCellRules::accepts(text, caret, caret, c))
            text += c;
    }
    return text;
}

TEST(NumberCellTyping, DigitsAndOnePointOnly) {
    // Non-digits such as '-', 'e' and space are dropped, and a second point is refused. Text stops
    // at seven characters, so "12345678" keeps "1234567".
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"12.5.3", "12.53"}, {"a1b2", "12"}, {"-3", "3"}, {"1 2", "12"},
        {"12345678", "1234567"}, {"..5", ".5"}, {"1e5", "15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeNumber("", c.keys), c.text) << c.keys;
}

TEST(NumberCellTyping, SelectedTextIsReplaced) {
    // The selection bounds say which characters the key replaces. Replacing all of "12.5" removes
    // its point, so '.' is allowed; replacing only "12" keeps the point, so it is refused. A digit
    // may replace all seven digits but may not be inserted as an eighth.
    EXPECT_TRUE(NumberCellRules::accepts("12.5", 0, 4, '.'));
    EXPECT_FALSE(NumberCellRules::accepts("12.5", 0, 2, '.'));
    EXPECT_TRUE(NumberCellRules::accepts("1234567", 0, 7, '9'));
    EXPECT_FALSE(NumberCellRules::accepts("1234567", 3, 3, '9'));
}

}  // namespace
