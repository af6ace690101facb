/*
 * Serves the list lines, kept as one QStringList in Zeilenmodell, to the Nachrichtenliste view,
 * which forwards its QListWidget-like calls to that model. Replacing the lines resets the whole
 * model, while removing one line sends row signals so the view keeps its place. Changes of the
 * current index are passed on as currentRowChanged.
 */
#include "nachrichtenliste.h"

#include "zugang.h"

#include <QAbstractListModel>

#include <utility>

// The lines as a read-only model of one column.
class Zeilenmodell : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: only the invisible root has rows, so any valid parent has none.
    int rowCount(const QModelIndex& oben = {}) const override { return oben.isValid() ? 0 : int(zeilen.size()); }

    QVariant data(const QModelIndex& i, int rolle) const override
    {
        // Rows beyond the list and roles other than display and edit get an empty QVariant.
        if (!i.isValid() || i.row() >= zeilen.size() || (rolle != Qt::DisplayRole && rolle != Qt::EditRole))
            return {};
        return zeilen.at(i.row());
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    QStringList setzen(const QStringList& neu)
    {
        beginResetModel();
        // The swap happens between the reset signals, so the view never sees half-replaced lines;
        // the old list goes back to the caller.
        QStringList alt = std::exchange(zeilen, neu);  // shares the list
        endResetModel();
        return alt;
    }

    void entfernen(int nummer)
    {
        // Takes no range check itself; zeileEntfernen checks before calling.
        beginRemoveRows({}, nummer, nummer);
        zeilen.removeAt(nummer);
        endRemoveRows();
    }

    QStringList zeilen;
};

Nachrichtenliste::Nachrichtenliste(QWidget* parent) : QListView(parent), modell(new Zeilenmodell(this))
{
    setModel(modell);
    AlsTabelleMelden(this);  // heard at once however many lines it holds
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // As QListWidget does: on every change of the current line, after the view's own handling
    // of it (what a screen reader is told).
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& jetzt) { Q_EMIT currentRowChanged(jetzt.row()); });
}

int Nachrichtenliste::count() const { return int(modell->zeilen.size()); }

int Nachrichtenliste::currentRow() const { return currentIndex().row(); }

void Nachrichtenliste::setCurrentRow(int nummer)
{
    // An out-of-range number, such as -1, gives an invalid index, which leaves no line current.
    selectionModel()->setCurrentIndex(modell->index(nummer), QItemSelectionModel::ClearAndSelect);
}

QString Nachrichtenliste::zeile(int nummer) const
{
    return nummer >= 0 && nummer < modell->zeilen.size() ? modell->zeilen.at(nummer) : QString();
}

const QStringList& Nachrichtenliste::zeilen() const { return modell->zeilen; }

QStringList Nachrichtenliste::zeilenSetzen(const QStringList& zeilen) { return modell->setzen(zeilen); }

void Nachrichtenliste::zeileEntfernen(int nummer)
{
    if (nummer >= 0 && nummer < count())
        modell->entfernen(nummer);
}

QRect Nachrichtenliste::zeilenRechteck(int nummer) const { return visualRect(modell->index(nummer)); }
