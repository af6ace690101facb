#include "hilfefenster.h"

#include "texte.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// The page as plain text: a screen reader reads a read-only text field line by line at the
// caret that the arrow keys move (a text browser is announced as a mere label).
QString Seitentext(const QString& seite)
{
    QString text;
    QFile datei(seite);
    if (datei.open(QIODevice::ReadOnly)) {
        QTextDocument d;
        d.setHtml(QString::fromUtf8(datei.readAll()));
        text = d.toPlainText().trimmed();
    }
    if (text.isEmpty())
        text = QStringLiteral("Die Hilfedatei %1 fehlt oder ist leer.").arg(seite);
    return text;
}
}  // namespace

Textfenster::Textfenster(const QString& text, const QString& titel, const QString& feldname, QWidget* eltern)
    : QDialog(eltern)
{
    setWindowTitle(titel);
    resize(800, 600);
    Text = new QPlainTextEdit(this);
    Text->setAccessibleName(feldname);
    Text->setReadOnly(true);
    Text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Filled once, many lines to a paragraph (as the body of a mail): a text of many thousand
    // lines is laid out in a fraction of the time.
    QTextDocument* doc = Text->document();
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(AbsaetzeBuendeln(text, 32));
    Text->moveCursor(QTextCursor::Start);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Text);
    Text->setFocus();
}

Hilfefenster::Hilfefenster(const QString& seite, const QString& titel, QWidget* eltern)
    : Textfenster(Seitentext(seite), titel, QStringLiteral("Hilfe"), eltern)
{
}
