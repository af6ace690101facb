// The accessible interfaces of our own for two kinds of Qt controls, as the screen reader is
// to see them (Qt 6.4's own differ where the comments say). Built by ZugangEinrichten's factory
// (zugang.cpp); nothing else creates them.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <utility>

class QAbstractItemView;
class QLineEdit;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QTextCursor;

// The line that a list reports as having the focus (while the list has it): its current line;
// in a list marked by NurGewaehlteZeileMelden only while that line is selected.
QModelIndex GemeldeteZeile(const QAbstractItemView* liste);

// A one-line text field. Like Qt's own, except that the text attributes (there are none) form one
// run over the whole text: Qt reports empty runs, and Orca then cuts the last character it reads.
class Zeilenfeld : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit Zeilenfeld(QLineEdit* feld);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int nummer, int* anfang, int* ende) const override;
    int selectionCount() const override;
    void addSelection(int anfang, int ende) override;
    void removeSelection(int nummer) override;
    void setSelection(int nummer, int anfang, int ende) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int anfang, int ende) const override;
    int characterCount() const override;
    QRect characterRect(int position) const override;
    int offsetAtPoint(const QPoint& punkt) const override;
    void scrollToSubstring(int anfang, int ende) override;
    QString attributes(int position, int* anfang, int* ende) const override;

    void deleteText(int anfang, int ende) override;
    void insertText(int position, const QString& text) override;
    void replaceText(int anfang, int ende, const QString& text) override;

private:
    QLineEdit* feld() const;
    QString inhalt() const;  // the text, or the masked text of a password field
};

// A multi-line text field. Like Qt's own, except that a line separator U+2028 is reported as the
// line break it is ("\n" in texts, as Qt gives a paragraph break; attribute runs end with the
// line): our fields hold long texts in paragraphs of many lines (AbsaetzeBuendeln), and Orca
// must hear each line as before.
class Textbereich : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit Textbereich(QPlainTextEdit* feld);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int nummer, int* anfang, int* ende) const override;
    int selectionCount() const override;
    void addSelection(int anfang, int ende) override;
    void removeSelection(int nummer) override;
    void setSelection(int nummer, int anfang, int ende) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int anfang, int ende) const override;
    QString textBeforeOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const override;
    QString textAfterOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const override;
    QString textAtOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const override;
    int characterCount() const override;
    QRect characterRect(int position) const override;
    int offsetAtPoint(const QPoint& punkt) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int position, int* anfang, int* ende) const override;

    void deleteText(int anfang, int ende) override;
    void insertText(int position, const QString& text) override;
    void replaceText(int anfang, int ende, const QString& text) override;

private:
    QPlainTextEdit* feld() const;
    QTextCursor bereich(int anfang, int ende) const;
    std::pair<int, int> zeileUm(int position) const;
    QString umgebung(QTextCursor c, QAccessible::TextBoundaryType art, int* anfang, int* ende) const;
};

// A list. Like Qt's own, except that a line claims the focus only while its list has it, and the
// lines of a hidden list are not showing: Qt takes both from the list's current line alone, so a
// hidden list and the control that has the focus both claimed it. A list marked by
// AlsTabelleMelden is a table of one column. The interface of a line is made when it is first
// asked for; nothing here costs more for more lines.
class Liste : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Liste(QListView* liste);
    ~Liste() override;

    QAccessible::State state() const override;
    QAccessible::Role role() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int nummer) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* kind) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int zeile, int spalte) const override;
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int zeile) const override;
    bool selectRow(int zeile) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { zeilenVergessen(); }

private:
    QListView* liste() const;
    void zeilenVergessen();
    mutable QHash<int, QAccessible::Id> zeilen;  // the lines' interfaces, by row
};
