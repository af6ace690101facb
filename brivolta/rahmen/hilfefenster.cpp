#include "hilfefenster.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

Hilfefenster::Hilfefenster(const QString& seite, QWidget* eltern) : QDialog(eltern)
{
    setWindowTitle(QStringLiteral("Brivolta - Hilfe"));
    resize(800, 600);
    Text = new QTextBrowser(this);
    Text->setAccessibleName(QStringLiteral("Hilfe"));
    // A caret the arrow keys move, so that a screen reader reads the page line by line.
    Text->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    Text->setOpenExternalLinks(false);
    Text->setSource(QUrl::fromLocalFile(seite));
    if (Text->toPlainText().trimmed().isEmpty())
        Text->setPlainText(QStringLiteral("Die Hilfedatei %1 fehlt oder ist leer.").arg(seite));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Text);
    Text->setFocus();
}
