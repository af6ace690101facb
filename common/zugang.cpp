#include "zugang.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

namespace {

// A one-line text field as the screen reader sees it. Like Qt's own, except that the text
// attributes (there are none) form one run over the whole text.
class Zeilenfeld : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit Zeilenfeld(QLineEdit* feld) : QAccessibleWidget(feld, QAccessible::EditableText) {}

    QLineEdit* feld() const { return static_cast<QLineEdit*>(object()); }
    // What a screen reader may read: the text, or the masked text of a password field.
    QString inhalt() const { return feld()->echoMode() == QLineEdit::Normal ? feld()->text() : feld()->displayText(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return inhalt();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value && !feld()->isReadOnly())
            feld()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = feld()->isReadOnly();
        s.passwordEdit = feld()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // ---- text ----
    void selection(int nummer, int* anfang, int* ende) const override
    {
        *anfang = *ende = 0;
        if (nummer != 0 || !feld()->hasSelectedText())
            return;
        *anfang = feld()->selectionStart();
        *ende = feld()->selectionEnd();
    }
    int selectionCount() const override { return feld()->hasSelectedText() ? 1 : 0; }
    void addSelection(int anfang, int ende) override { setSelection(0, anfang, ende); }
    void removeSelection(int nummer) override
    {
        if (nummer == 0)
            feld()->deselect();
    }
    void setSelection(int nummer, int anfang, int ende) override
    {
        if (nummer == 0)
            feld()->setSelection(anfang, ende - anfang);
    }
    int cursorPosition() const override { return feld()->cursorPosition(); }
    void setCursorPosition(int position) override { feld()->setCursorPosition(position); }
    QString text(int anfang, int ende) const override
    {
        const QString t = inhalt();
        if (anfang < 0 || ende > t.size() || anfang > ende)
            return {};
        return t.mid(anfang, ende - anfang);
    }
    int characterCount() const override { return int(inhalt().size()); }
    QRect characterRect(int position) const override
    {
        const QString t = inhalt();
        if (position < 0 || position >= t.size())
            return {};
        const QFontMetrics m(feld()->font());
        const QRect innen = feld()->contentsRect();
        const QPoint oben = feld()->mapToGlobal(innen.topLeft());
        const int x = m.horizontalAdvance(t.left(position));
        return {oben.x() + x, oben.y(), m.horizontalAdvance(t.at(position)), innen.height()};
    }
    int offsetAtPoint(const QPoint& punkt) const override { return feld()->cursorPositionAt(feld()->mapFromGlobal(punkt)); }
    void scrollToSubstring(int anfang, int) override { feld()->setCursorPosition(anfang); }
    QString attributes(int position, int* anfang, int* ende) const override
    {
        // One run without attributes over the whole text.
        *anfang = 0;
        *ende = qMax(int(inhalt().size()), position);
        return {};
    }

    // ---- editing ----
    void deleteText(int anfang, int ende) override
    {
        if (feld()->isReadOnly())
            return;
        QString t = feld()->text();
        t.remove(anfang, ende - anfang);
        feld()->setText(t);
    }
    void insertText(int position, const QString& text) override
    {
        if (feld()->isReadOnly())
            return;
        QString t = feld()->text();
        t.insert(position, text);
        feld()->setText(t);
    }
    void replaceText(int anfang, int ende, const QString& text) override
    {
        if (feld()->isReadOnly())
            return;
        QString t = feld()->text();
        t.replace(anfang, ende - anfang, text);
        feld()->setText(t);
    }
};

QAccessibleInterface* zugangBauen(const QString& klasse, QObject* objekt)
{
    auto* w = qobject_cast<QWidget*>(objekt);
    if (!w || klasse != QLatin1String(objekt->metaObject()->className()))
        return nullptr;  // only for the object's own class, before Qt's choice for a base class
    if (w->property("zugangHauptfenster").toBool())
        return new QAccessibleWidget(w, QAccessible::Window);
    if (auto* feld = qobject_cast<QLineEdit*>(w))
        return new Zeilenfeld(feld);
    return nullptr;
}

// The control whose focus the screen reader was told last.
QPointer<QObject> gemeldeterFokus;

void weitergeben(QAccessibleEvent* e);

void ordnen(QAccessibleEvent* e)
{
    QObject* o = e->object();
    switch (e->type()) {
    case QAccessible::Focus: {
        auto* liste = qobject_cast<QListView*>(o);
        if (liste && e->child() < 0) {
            gemeldeterFokus = o;
            const QModelIndex zeile = liste->currentIndex();
            if (zeile.isValid()) {
                // The list takes the focus: what the user needs is its current line.
                QAccessibleEvent aufZeile(o, QAccessible::Focus);
                aufZeile.setChild(zeile.row());
                weitergeben(&aufZeile);
                return;
            }
            break;
        }
        if (liste && o != gemeldeterFokus)
            return;  // a line of a list whose own focus comes later (it was filled on taking it)
        gemeldeterFokus = o;
        break;
    }
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged: {
        auto* w = qobject_cast<QWidget*>(o);
        // The field itself, or the viewport of a multi-line field.
        auto* bereich = w ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
        QWidget* feld = bereich && bereich->viewport() == w ? bereich : w;
        if (feld && feld != gemeldeterFokus && o != gemeldeterFokus)
            return;  // the screen reader would take it for a silent move of the focus
        break;
    }
    default:
        break;
    }
    weitergeben(e);
}

void weitergeben(QAccessibleEvent* e)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(&ordnen);
}

}  // namespace

void ZugangEinrichten()
{
    QAccessible::installFactory(&zugangBauen);
    QAccessible::installUpdateHandler(&ordnen);
}

void AlsHauptfensterMelden(QWidget* fenster, const QString& name)
{
    fenster->setProperty("zugangHauptfenster", true);
    fenster->setAccessibleName(name);
}
