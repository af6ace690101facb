#include "zugang.h"

#include "zugangsklassen.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The inner area of a multi-line field: it passes the focus on to the field (its focus proxy), so
// Qt reported it focused beside the field.
class Innenflaeche : public QAccessibleWidget {
public:
    explicit Innenflaeche(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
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
    if (auto* liste = qobject_cast<QListView*>(w))
        return new Liste(liste);
    if (auto* feld = qobject_cast<QPlainTextEdit*>(w))
        return new Textbereich(feld);
    if (auto* feld = qobject_cast<QPlainTextEdit*>(w->parentWidget()); feld && feld->viewport() == w)
        return new Innenflaeche(w);
    return nullptr;
}

// The same change of a text with its line separators as paragraph separators, as Qt reports a
// line break of a multi-line field's text; none when it has no line separator.
std::unique_ptr<QAccessibleEvent> MitAbsaetzen(QAccessibleEvent* e)
{
    auto umbrechen = [](QString t) {
        t.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
        return t;
    };
    QObject* o = e->object();
    if (e->type() == QAccessible::TextInserted) {
        auto* x = static_cast<QAccessibleTextInsertEvent*>(e);
        if (x->textInserted().contains(QChar::LineSeparator))
            return std::make_unique<QAccessibleTextInsertEvent>(o, x->changePosition(), umbrechen(x->textInserted()));
    } else if (e->type() == QAccessible::TextRemoved) {
        auto* x = static_cast<QAccessibleTextRemoveEvent*>(e);
        if (x->textRemoved().contains(QChar::LineSeparator))
            return std::make_unique<QAccessibleTextRemoveEvent>(o, x->changePosition(), umbrechen(x->textRemoved()));
    } else if (e->type() == QAccessible::TextUpdated) {
        auto* x = static_cast<QAccessibleTextUpdateEvent*>(e);
        if (x->textInserted().contains(QChar::LineSeparator) || x->textRemoved().contains(QChar::LineSeparator))
            return std::make_unique<QAccessibleTextUpdateEvent>(o, x->changePosition(), umbrechen(x->textRemoved()),
                                                                umbrechen(x->textInserted()));
    }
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
            const QModelIndex zeile = GemeldeteZeile(liste);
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
    case QAccessible::Selection:
    case QAccessible::SelectionAdd: {
        // The first line selected in a list that kept the focus itself (NurGewaehlteZeileMelden):
        // the focus is told on that line, as a move would be.
        auto* liste = qobject_cast<QListView*>(o);
        if (liste && liste->hasFocus() && o == gemeldeterFokus && e->child() >= 0 &&
            GemeldeteZeile(liste).row() == e->child()) {
            weitergeben(e);
            QAccessibleEvent aufZeile(o, QAccessible::Focus);
            aufZeile.setChild(e->child());
            weitergeben(&aufZeile);
            return;
        }
        break;
    }
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        if (o && qobject_cast<QPlainTextEdit*>(o)) {
            // A multi-line field tells its changed text with a paragraph break where its text
            // has a line separator (Textbereich).
            if (auto anders = MitAbsaetzen(e)) {
                weitergeben(anders.get());
                return;
            }
        }
        break;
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

void NurLesbarSetzen(QWidget* feld, bool nurLesbar)
{
    auto* zeile = qobject_cast<QLineEdit*>(feld);
    auto* bereich = qobject_cast<QPlainTextEdit*>(feld);
    const bool vorher = zeile ? zeile->isReadOnly() : bereich->isReadOnly();
    if (zeile) {
        zeile->setReadOnly(nurLesbar);
    } else {
        bereich->setReadOnly(nurLesbar);
        // Qt's read-only multi-line field moves no caret by keyboard (the arrows only scroll):
        // a locked field is read line by line with the caret, as the screen reader follows it.
        if (nurLesbar)
            bereich->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    }
    if (vorher == nurLesbar || !feld->hasFocus())
        return;
    // Orca ignores a focus event for the control it already presents: the field is told as a new
    // object (its interface is made anew), once the command that unlocked it has finished.
    QTimer::singleShot(0, feld, [feld] {
        if (!feld->hasFocus())
            return;
        if (QAccessibleInterface* alt = QAccessible::queryAccessibleInterface(feld))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(alt));
        QAccessibleEvent fokus(feld, QAccessible::Focus);
        QAccessible::updateAccessibility(&fokus);
    });
}

void NurGewaehlteZeileMelden(QAbstractItemView* liste) { liste->setProperty("zugangNurGewaehlt", true); }

void AlsTabelleMelden(QAbstractItemView* liste) { liste->setProperty("zugangTabelle", true); }
