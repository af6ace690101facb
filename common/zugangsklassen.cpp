/*
 * Gives Qt's accessibility layer its own interfaces for one-line fields, multi-line fields and
 * lists, which the factory in zugang.cpp hands out in place of Qt's. Zeilenfeld and Textbereich
 * answer the text and editable-text queries straight from their QLineEdit or QPlainTextEdit, and
 * their insert, delete and replace calls do nothing while the widget is read-only. Textbereich
 * reports paragraph and line separators as "\n", one unit for one, so its offsets stay those of
 * the document. It also treats a line of the text, not Qt's paragraph, as the unit for words,
 * sentences, paragraphs and format runs. Liste hands out one Listenzeile per row number, made only
 * when asked for and registered with QAccessible, and deletes them all when it goes.
 * GemeldeteZeile decides which line carries the focus, both here and in zugang.cpp's event
 * handling.
 */
#include "zugangsklassen.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// ---- Zeilenfeld ----------------------------------------------------------------------------

Zeilenfeld::Zeilenfeld(QLineEdit* feld) : QAccessibleWidget(feld, QAccessible::EditableText) {}

QLineEdit* Zeilenfeld::feld() const { return static_cast<QLineEdit*>(object()); }

QString Zeilenfeld::inhalt() const
{
    // Outside Normal echo mode the text as displayed is reported instead of the stored one, so a
    // masked field is read as its mask characters.
    return feld()->echoMode() == QLineEdit::Normal ? feld()->text() : feld()->displayText();
}

QString Zeilenfeld::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return inhalt();
    return QAccessibleWidget::text(t);
}

void Zeilenfeld::setText(QAccessible::Text t, const QString& text)
{
    // The value is written to the field only while it is editable; for a read-only field it goes
    // to the base class like any other text kind.
    if (t == QAccessible::Value && !feld()->isReadOnly())
        feld()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State Zeilenfeld::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.readOnly = feld()->isReadOnly();
    // Any echo mode other than Normal marks a password entry, matching what inhalt() reports.
    s.passwordEdit = feld()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
}

void* Zeilenfeld::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void Zeilenfeld::selection(int nummer, int* anfang, int* ende) const
{
    *anfang = *ende = 0;
    // Only selection number 0 exists, since a line edit has at most one; any other number, or no
    // selection, gives the empty range 0..0.
    if (nummer != 0 || !feld()->hasSelectedText())
        return;
    *anfang = feld()->selectionStart();
    *ende = feld()->selectionEnd();
}

int Zeilenfeld::selectionCount() const { return feld()->hasSelectedText() ? 1 : 0; }

void Zeilenfeld::addSelection(int anfang, int ende) { setSelection(0, anfang, ende); }

void Zeilenfeld::removeSelection(int nummer)
{
    if (nummer == 0)
        feld()->deselect();
}

void Zeilenfeld::setSelection(int nummer, int anfang, int ende)
{
    // QLineEdit takes a start and a length: anfang 2 and ende 5 select the three units from 2.
    if (nummer == 0)
        feld()->setSelection(anfang, ende - anfang);
}

int Zeilenfeld::cursorPosition() const { return feld()->cursorPosition(); }

void Zeilenfeld::setCursorPosition(int position) { feld()->setCursorPosition(position); }

QString Zeilenfeld::text(int anfang, int ende) const
{
    const QString t = inhalt();
    // An out-of-range or reversed range gives an empty string, not a clipped one: on a five-unit
    // text, 2..7 gives "".
    if (anfang < 0 || ende > t.size() || anfang > ende)
        return {};
    return t.mid(anfang, ende - anfang);
}

int Zeilenfeld::characterCount() const { return int(inhalt().size()); }

QRect Zeilenfeld::characterRect(int position) const
{
    const QString t = inhalt();
    if (position < 0 || position >= t.size())
        return {};
    // The rectangle is measured from the contents area: the advance of the text before the
    // position gives x, the unit's own advance the width, the whole inner height the height; for
    // "abcd" at position 2, x is the width of "ab" past the left edge.
    const QFontMetrics m(feld()->font());
    const QRect innen = feld()->contentsRect();
    const QPoint oben = feld()->mapToGlobal(innen.topLeft());
    const int x = m.horizontalAdvance(t.left(position));
    return {oben.x() + x, oben.y(), m.horizontalAdvance(t.at(position)), innen.height()};
}

int Zeilenfeld::offsetAtPoint(const QPoint& punkt) const
{
    // The point arrives in screen coordinates and is mapped into the field before Qt finds the
    // caret position there.
    return feld()->cursorPositionAt(feld()->mapFromGlobal(punkt));
}

void Zeilenfeld::scrollToSubstring(int anfang, int) { feld()->setCursorPosition(anfang); }

QString Zeilenfeld::attributes(int position, int* anfang, int* ende) const
{
    *anfang = 0;
    *ende = qMax(int(inhalt().size()), position);
    return {};
}

void Zeilenfeld::deleteText(int anfang, int ende)
{
    if (feld()->isReadOnly())
        return;
    // Edits work on the stored text, not inhalt(), and write it back whole with setText, so
    // positions count units of the stored text.
    QString t = feld()->text();
    t.remove(anfang, ende - anfang);
    feld()->setText(t);
}

void Zeilenfeld::insertText(int position, const QString& text)
{
    if (feld()->isReadOnly())
        return;
    QString t = feld()->text();
    t.insert(position, text);
    feld()->setText(t);
}

void Zeilenfeld::replaceText(int anfang, int ende, const QString& text)
{
    if (feld()->isReadOnly())
        return;
    QString t = feld()->text();
    t.replace(anfang, ende - anfang, text);
    feld()->setText(t);
}

// ---- Textbereich --------------------------------------------------------------------------

namespace {
// The text of a multi-line field as a screen reader is to get it: paragraph and line separators
// as "\n".
QString AlsZeilen(QString text)
{
    // Each separator becomes exactly one "\n", so the length is kept and offsets into the result
    // match the document's.
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}
}  // namespace

Textbereich::Textbereich(QPlainTextEdit* feld) : QAccessibleWidget(feld, QAccessible::EditableText) {}

QPlainTextEdit* Textbereich::feld() const { return static_cast<QPlainTextEdit*>(object()); }

QString Textbereich::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return feld()->toPlainText();
    return QAccessibleWidget::text(t);
}

void Textbereich::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value)
        QAccessibleWidget::setText(t, text);
    else if (!feld()->isReadOnly())
        feld()->setPlainText(text);
}

QAccessible::State Textbereich::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.selectableText = true;
    s.multiLine = true;
    // readOnly and editable exclude each other here, whereas Zeilenfeld always sets editable.
    if (feld()->isReadOnly())
        s.readOnly = true;
    else
        s.editable = true;
    return s;
}

void* Textbereich::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QTextCursor Textbereich::bereich(int anfang, int ende) const
{
    // A copy of the field's cursor: moving it changes nothing in the field until it is handed back
    // with setTextCursor. The anchor lies at anfang and the position at ende, so reversed
    // arguments give a selection whose caret sits at the smaller end.
    QTextCursor c = feld()->textCursor();
    c.setPosition(anfang);
    c.setPosition(ende, QTextCursor::KeepAnchor);
    return c;
}

void Textbereich::selection(int nummer, int* anfang, int* ende) const
{
    *anfang = *ende = 0;
    const QTextCursor c = feld()->textCursor();
    if (nummer != 0 || !c.hasSelection())
        return;
    *anfang = c.selectionStart();
    *ende = c.selectionEnd();
}

int Textbereich::selectionCount() const { return feld()->textCursor().hasSelection() ? 1 : 0; }

void Textbereich::addSelection(int anfang, int ende) { setSelection(0, anfang, ende); }

void Textbereich::removeSelection(int nummer)
{
    if (nummer != 0)
        return;
    QTextCursor c = feld()->textCursor();
    c.clearSelection();
    feld()->setTextCursor(c);
}

void Textbereich::setSelection(int nummer, int anfang, int ende)
{
    if (nummer == 0)
        feld()->setTextCursor(bereich(anfang, ende));
}

int Textbereich::cursorPosition() const { return feld()->textCursor().position(); }

void Textbereich::setCursorPosition(int position)
{
    QTextCursor c = feld()->textCursor();
    c.setPosition(position);
    feld()->setTextCursor(c);
}

// The range is read through a cursor selection, whose text holds U+2029 between paragraphs;
// AlsZeilen turns those and U+2028 into "\n".
QString Textbereich::text(int anfang, int ende) const { return AlsZeilen(bereich(anfang, ende).selectedText()); }

// The line of the text (not as laid out) around a position: from its start to its break.
std::pair<int, int> Textbereich::zeileUm(int position) const
{
    const QTextBlock block = feld()->document()->findBlock(position);
    const QString t = block.text();
    const int p = position - block.position();
    // For a paragraph "ab", U+2028, "cd" starting at 10: position 13 ('c') searches back from
    // offset 2, finds the separator and starts at 3; no separator follows, so the line is 13..15.
    // Position 12 (the separator) searches back from offset 1, finds none and starts at 0, while
    // the forward search stops at 2: a separator is the end of the line before it, 10..12.
    const int a = p > 0 ? int(t.lastIndexOf(QChar::LineSeparator, p - 1)) + 1 : 0;
    const int e = int(t.indexOf(QChar::LineSeparator, p));
    return {block.position() + a, block.position() + (e < 0 ? int(t.size()) : e)};
}

// The piece of the given kind (character, word, sentence, line as laid out, paragraph) at the
// cursor. Words, sentences and paragraphs are found in the line of the text alone, as in a
// paragraph of its own: Qt's cursor finds them in its paragraph, and a word ends there.
QString Textbereich::umgebung(QTextCursor c, QAccessible::TextBoundaryType art, int* anfang, int* ende) const
{
    QPair<int, int> grenzen;
    if (art == QAccessible::WordBoundary || art == QAccessible::SentenceBoundary || art == QAccessible::ParagraphBoundary) {
        // The line goes into a document of its own, so Qt's word, sentence and paragraph search
        // stops at its break as at a paragraph end, and the bounds are shifted back by the line's
        // start: in the example above a word query at 13 searches "cd" from 0, gets 0..2 and
        // reports 13..15.
        const auto [a, e] = zeileUm(c.position());
        QTextDocument zeile;
        zeile.setPlainText(text(a, e));
        QTextCursor z(&zeile);
        z.setPosition(c.position() - a);
        grenzen = QAccessible::qAccessibleTextBoundaryHelper(z, art);
        grenzen.first += a;
        grenzen.second += a;
    } else {
        // Characters and lines as laid out are found on the field's own cursor.
        grenzen = QAccessible::qAccessibleTextBoundaryHelper(c, art);
    }
    *anfang = grenzen.first;
    *ende = grenzen.second;
    // The text comes through text(), so a separator inside the piece reads as "\n".
    return text(*anfang, *ende);
}

QString Textbereich::textBeforeOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const
{
    QTextCursor c = feld()->textCursor();
    c.setPosition(stelle);
    // The piece at `stelle` gives its start; the piece before is the one holding the unit just
    // before that start.
    umgebung(c, art, anfang, ende);
    c.setPosition(*anfang - 1);
    return umgebung(c, art, anfang, ende);
}

QString Textbereich::textAfterOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const
{
    QTextCursor c = feld()->textCursor();
    c.setPosition(stelle);
    // The piece after is the one that begins where the piece at `stelle` ends.
    umgebung(c, art, anfang, ende);
    c.setPosition(*ende);
    return umgebung(c, art, anfang, ende);
}

QString Textbereich::textAtOffset(int stelle, QAccessible::TextBoundaryType art, int* anfang, int* ende) const
{
    QTextCursor c = feld()->textCursor();
    c.setPosition(stelle);
    return umgebung(c, art, anfang, ende);
}

// Qt's count includes the paragraph separator its document always ends with, so an empty field
// reports 0.
int Textbereich::characterCount() const { return feld()->document()->characterCount() - 1; }

QRect Textbereich::characterRect(int position) const
{
    if (position < 0 || position >= characterCount())
        return {};
    QTextCursor c = feld()->textCursor();
    c.setPosition(position);
    // cursorRect is in viewport coordinates, hence the viewport's mapping to the screen; the width
    // is the unit's advance in its own format's font, a separator measured as "\n".
    const QRect caret = feld()->cursorRect(c);
    const QFontMetrics m(c.charFormat().font());
    const QPoint oben = feld()->viewport()->mapToGlobal(caret.topLeft());
    return {oben.x(), oben.y(), m.horizontalAdvance(text(position, position + 1)), caret.height()};
}

int Textbereich::offsetAtPoint(const QPoint& punkt) const
{
    return feld()->cursorForPosition(feld()->viewport()->mapFromGlobal(punkt)).position();
}

// The run of one format is the line (Qt's own ends it with the paragraph): the text's part up
// to the line's break, and the break alone. The attributes are those of Qt's own for a plain
// text (one format, no colours).
QString Textbereich::attributes(int position, int* anfang, int* ende) const
{
    const int anzahl = characterCount();
    // -2 stands for the caret, and -1 or the end of the text for the last unit.
    if (position == -2)
        position = cursorPosition();
    if (position == -1 || position == anzahl)
        position = anzahl - 1;
    // A position outside the text, and any position in an empty text (where -1 stays -1), gives
    // the run -1..-1 with no attributes.
    if (position < 0 || position > anzahl) {
        *anfang = *ende = -1;
        return {};
    }
    const auto [a, e] = zeileUm(position);
    // A position on a line's break or on an empty line forms a run of that one unit; any other
    // gets its whole line: for "ab", U+2028, "cd" from 0, position 1 gives 0..2 and position 2
    // gives 2..3.
    if (position >= e || a == e) {
        *anfang = qMax(a, qMin(position, e));
        *ende = *anfang + 1;
    } else {
        *anfang = a;
        *ende = e;
    }
    QTextCursor c = feld()->textCursor();
    c.setPosition(position);
    // A cursor's format is that of the unit before its position, so selecting up to position+1
    // reads the format of the unit at position.
    c.setPosition(qMin(position + 1, anzahl), QTextCursor::KeepAnchor);
    const QTextCharFormat format = c.charFormat();
    const QFont schrift = format.font();
    QString r;
    // Each attribute is appended as "name:value;".
    auto setzen = [&r](const char* name, const QString& wert) { r += QLatin1String(name) + QLatin1Char(':') + wert + QLatin1Char(';'); };
    QString familie = schrift.family();
    if (!familie.isEmpty()) {
        // The backslash is escaped first, so the backslashes added for the other characters are
        // not doubled; the escaped family is then set in double quotes.
        for (const char* z : {"\\", ":", ",", "=", ";", "\""})
            familie.replace(QLatin1String(z), QLatin1String("\\") + QLatin1String(z));
        setzen("font-family", QLatin1Char('"') + familie + QLatin1Char('"'));
    }
    if (const int groesse = int(schrift.pointSize()); groesse != 0)
        setzen("font-size", QStringLiteral("%1pt").arg(groesse));
    // Any weight above Normal reads as bold, all others as normal.
    setzen("font-weight", QLatin1String(schrift.weight() > QFont::Normal ? "bold" : "normal"));
    const QFont::Style stil = schrift.style();
    setzen("font-style", QLatin1String(stil == QFont::StyleItalic ? "italic" : stil == QFont::StyleOblique ? "oblique" : "normal"));
    if (format.underlineStyle() != QTextCharFormat::NoUnderline || schrift.underline()) {
        setzen("text-underline-style", QStringLiteral("solid"));
        setzen("text-underline-type", QStringLiteral("single"));
    }
    if (c.block().textDirection() == Qt::RightToLeft)
        setzen("writing-mode", QStringLiteral("rl"));
    setzen("text-position", QStringLiteral("baseline"));
    // Only the horizontal alignment bits are compared; a value that is none of the four flags
    // alone gives no text-align.
    switch (c.blockFormat().alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft: setzen("text-align", QStringLiteral("left")); break;
    case Qt::AlignRight: setzen("text-align", QStringLiteral("right")); break;
    case Qt::AlignHCenter: setzen("text-align", QStringLiteral("center")); break;
    case Qt::AlignJustify: setzen("text-align", QStringLiteral("justify")); break;
    default: break;
    }
    return r;
}

void Textbereich::deleteText(int anfang, int ende)
{
    if (!feld()->isReadOnly())
        bereich(anfang, ende).removeSelectedText();
}

void Textbereich::insertText(int position, const QString& text)
{
    if (feld()->isReadOnly())
        return;
    QTextCursor c = feld()->textCursor();
    c.setPosition(position);
    c.insertText(text);
}

void Textbereich::replaceText(int anfang, int ende, const QString& text)
{
    if (feld()->isReadOnly())
        return;
    QTextCursor c = bereich(anfang, ende);
    // After removing the range the cursor stands at its start, where the new text goes in.
    c.removeSelectedText();
    c.insertText(text);
}

// ---- Liste ---------------------------------------------------------------------------------

QModelIndex GemeldeteZeile(const QAbstractItemView* liste)
{
    // For a list without the zugangNurGewaehlt mark the current line is the reported one, even
    // when it is invalid.
    const QModelIndex zeile = liste->currentIndex();
    if (!liste->property("zugangNurGewaehlt").toBool())
        return zeile;
    // With the mark the current line counts only while selected, and never without a selection
    // model; the invalid index then means the list itself holds the focus (Liste::state, ordnen in
    // zugang.cpp).
    const bool gewaehlt = liste->selectionModel() && liste->selectionModel()->isSelected(zeile);
    return gewaehlt ? zeile : QModelIndex();
}

namespace {

// One line of a list.
class Listenzeile : public QAccessibleInterface, public QAccessibleActionInterface, public QAccessibleTableCellInterface {
public:
    // A line has no QObject of its own: the QPointer turns null when the list is destroyed, and
    // the persistent index follows its row through moves and turns invalid when the row is
    // removed, so isValid reflects both.
    Listenzeile(QListView* liste, const QModelIndex& zeile) : liste(liste), zeile(zeile) {}

    bool isValid() const override { return liste && liste->model() && zeile.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return liste ? liste->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(liste); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override
    {
        // In a list marked zugangTabelle each line is a Cell, matching Liste::role.
        return liste && liste->property("zugangTabelle").toBool() ? QAccessible::Cell : QAccessible::ListItem;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            // The name is the model's accessible text, or its display text when that is empty.
            const QString name = zeile.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? zeile.data(Qt::DisplayRole).toString() : name;
        }
        if (t == QAccessible::Description)
            return zeile.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override
    {
        if (!isValid() || !liste->isVisible())
            return {};
        const QRect r = liste->visualRect(zeile);
        // visualRect is in viewport coordinates; shifting by the viewport's screen origin gives
        // screen coordinates.
        return r.translated(liste->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QRect sichtbar(liste->viewport()->mapToGlobal(QPoint(0, 0)), liste->viewport()->size());
        // A line scrolled out of the viewport counts as invisible even while its list is shown.
        s.invisible = !liste->isVisible() || !sichtbar.intersects(rect());
        s.selected = liste->selectionModel()->isSelected(zeile);
        // The current line has the focus only while its list has it.
        s.focused = liste->hasFocus() && GemeldeteZeile(liste) == zeile;
        // Only a selectable item is selectable and focusable; the multi- and extended-selection
        // flags follow the list's mode.
        if (zeile.flags() & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
            s.multiSelectable = liste->selectionMode() == QAbstractItemView::MultiSelection;
            s.extSelectable = liste->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // No text interface: a line is read by its name alone.
        return nullptr;
    }

    // ---- action: selecting the line, as a click does ----
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        // The action makes the line current, which may also select it, depending on the list's
        // selection mode.
        if (name == toggleAction() && isValid())
            liste->setCurrentIndex(zeile);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // ---- cell of a table with one column ----
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return isValid() ? zeile.row() : -1; }
    bool isSelected() const override { return isValid() && liste->selectionModel()->isSelected(zeile); }
    // The table is the list's interface, the same one parent() gives.
    QAccessibleInterface* table() const override { return parent(); }

    QPointer<QListView> liste;
    QPersistentModelIndex zeile;
};

}  // namespace

Liste::Liste(QListView* liste) : QAccessibleWidget(liste, QAccessible::List) {}

QAccessible::Role Liste::role() const
{
    // Matches Listenzeile::role, so the lines of a table are its cells.
    return liste()->property("zugangTabelle").toBool() ? QAccessible::Table : QAccessible::List;
}

// The row interfaces registered by child() are deleted with the list's interface and do not stay
// registered.
Liste::~Liste() { zeilenVergessen(); }

QListView* Liste::liste() const { return static_cast<QListView*>(object()); }

void Liste::zeilenVergessen()
{
    // The map is emptied before anything is deleted, so no entry names an interface that is
    // already gone.
    const auto ids = zeilen.values();
    zeilen.clear();
    for (QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessible::State Liste::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The list claims the focus only while no line is reported; otherwise that line holds it
    // (Listenzeile::state), so the two never both claim it.
    s.focused = s.focused && !GemeldeteZeile(liste()).isValid();  // otherwise its current line has it
    s.multiSelectable = liste()->selectionMode() == QAbstractItemView::MultiSelection;
    s.extSelectable = liste()->selectionMode() == QAbstractItemView::ExtendedSelection;
    return s;
}

QAccessibleInterface* Liste::child(int nummer) const
{
    QAbstractItemModel* modell = liste()->model();
    // Row numbers count the root index's children; outside that range, or without a model, there
    // is no child.
    if (!modell || nummer < 0 || nummer >= childCount())
        return nullptr;
    // Each row number gets one interface, made on first request and registered, so later requests
    // return the same one and id; rows nobody asks for never get one.
    const auto gefunden = zeilen.constFind(nummer);
    if (gefunden != zeilen.constEnd())
        return QAccessible::accessibleInterface(gefunden.value());
    // The line is taken in the list's model column under its root index, as childCount counts
    // them.
    auto* zeile = new Listenzeile(liste(), modell->index(nummer, liste()->modelColumn(), liste()->rootIndex()));
    zeilen.insert(nummer, QAccessible::registerAccessibleInterface(zeile));
    return zeile;
}

int Liste::childCount() const
{
    QAbstractItemModel* modell = liste()->model();
    return modell ? modell->rowCount(liste()->rootIndex()) : 0;
}

int Liste::indexOfChild(const QAccessibleInterface* kind) const
{
    // A line is known as an interface without an object whose parent is this list; only then is
    // the cast to Listenzeile made.
    if (!kind || kind->object() || kind->parent() != this)
        return -1;  // every child without an object of its own is a line
    const auto* zeile = static_cast<const Listenzeile*>(kind);
    return zeile->liste == liste() && zeile->zeile.isValid() ? zeile->zeile.row() : -1;
}

QAccessibleInterface* Liste::childAt(int x, int y) const
{
    // The screen point is mapped into the viewport; no line there gives nullptr.
    const QModelIndex i = liste()->indexAt(liste()->viewport()->mapFromGlobal(QPoint(x, y)));
    return i.isValid() ? child(i.row()) : nullptr;
}

void* Liste::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

// The one-column table has cells in column 0 only.
QAccessibleInterface* Liste::cellAt(int zeile, int spalte) const { return spalte == 0 ? child(zeile) : nullptr; }

QList<QAccessibleInterface*> Liste::selectedCells() const
{
    QList<QAccessibleInterface*> zellen;
    for (int zeile : selectedRows())
        zellen << child(zeile);
    return zellen;
}

QList<int> Liste::selectedRows() const
{
    QList<int> zeilenNummern;
    if (!liste()->selectionModel())
        return zeilenNummern;
    // selectedRows yields a row only when all its columns are selected, reported here at the model
    // column.
    for (const QModelIndex& i : liste()->selectionModel()->selectedRows(liste()->modelColumn()))
        zeilenNummern << i.row();
    return zeilenNummern;
}

// The whole list of selected rows is rebuilt on every call.
bool Liste::isRowSelected(int zeile) const { return selectedRows().contains(zeile); }

bool Liste::selectRow(int zeile)
{
    if (!liste()->model() || zeile < 0 || zeile >= childCount())
        return false;
    // Selecting a row makes it current, as Listenzeile::doAction does; the answer is true whenever
    // the row exists.
    liste()->setCurrentIndex(liste()->model()->index(zeile, liste()->modelColumn(), liste()->rootIndex()));
    return true;
}
