#pragma once

#include <string>

// Which editor opens over a cell of the in-place editing list.
enum class CellEditor { Time, Number, ValveList, DatePicker };

// The cell cursor of the in-place editing list and the choice of editor per
// column, apart from any window.
class ListCursor {
public:
    static constexpr int RowCount = 10;
    static constexpr int DateRowCount = 5;
    static constexpr int ColumnCount = 2;
    // First-column modes.
    static constexpr int TimeMode = 0;
    static constexpr int NumberMode = 1;
    static constexpr int DateMode = 2;
    // Second-column modes (any other value is a date).
    static constexpr int ValveMode = 0;
    static constexpr int SecondNumberMode = 1;

    // The drop-down offers "Low", "High", "Vent" and a single blank.
    static constexpr int ValveEntryCount = 4;
    static constexpr int BlankValveEntry = 3;
    static std::string valveEntry(int index);

    // The row count becomes 5 in date mode, else 10.
    void SetModes(int firstColumnMode, int secondColumnMode, int ownerFlag);
    int rowCount() const { return m_rowCount; }
    int firstColumnMode() const { return m_firstMode; }
    int secondColumnMode() const { return m_secondMode; }
    int ownerFlag() const { return m_ownerFlag; }

    int row() const { return m_row; }
    int column() const { return m_column; }
    void setCell(int column, int row);
    void down();
    void up();
    void otherColumn();

    CellEditor editorFor(int column) const;
    // The drop-down entry selected for a valve cell's text.
    static int valveIndexOf(const std::string& cellText);

private:
    int m_firstMode = TimeMode;
    int m_secondMode = ValveMode;
    int m_ownerFlag = 0;
    int m_rowCount = RowCount;
    int m_row = 0;
    int m_column = 0;
};
