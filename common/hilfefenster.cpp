#include "hilfefenster.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

Hilfefenster::Hilfefenster(const QString& seite, const QString& titel, QWidget* eltern) : QDialog(eltern)
{
    setWindowTitle(titel);
    resize(800, 600);
    // The page as plain text in a read-only text field: a screen reader reads it line by line
    // at the caret that the arrow keys move (a text browser is announced as a mere label).
    QString text;
    QFile datei(seite);
    if (datei.open(QIODevice::ReadOnly)) {
        QTextDocument d;
        d.setHtml(QString::fromUtf8(datei.readAll()));
        text = d.toPlainText().trimmed();
    }
    if (text.isEmpty())
        text = QStringLiteral("Die Hilfedatei %1 fehlt oder ist leer.").arg(seite);
    Text = new QPlainTextEdit(this);
    Text->setAccessibleName(QStringLiteral("Hilfe"));
    Text->setPlainText(text);
    Text->setReadOnly(true);
    Text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text->moveCursor(QTextCursor::Start);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Text);
    Text->setFocus();
}
