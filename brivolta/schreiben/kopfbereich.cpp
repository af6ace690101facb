// The header area: reading and writing state, keys of the text fields.
//
// The area is in the writing state while the body field Txt(5) is unlocked, and in the reading
// state otherwise; nothing else records the state.
#include "kopfbereich.h"

#include "form1.h"
#include "konto.h"
#include "lookup.h"
#include "plattform.h"
#include "tasten.h"
#include "wiederherstellung.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUrl>

namespace {
bool IstLinkesWortende(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('[') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char(' ');
}

bool IstRechtesWortende(QChar c)
{
    return c == QLatin1Char('>') || c == QLatin1Char(']') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char(' ');
}

const QString infoAnfang = QStringLiteral("Informationen zum Mailkopf");
}  // namespace

QString WortAmCaret(const QString& text, int p)
{
    p = qBound(0, p, int(text.size()));
    int anfang = 0;  // 0-based index of the word's first character
    for (int i = p - 1; i >= 0; --i) {
        if (IstLinkesWortende(text[i])) {
            anfang = i + 1;
            break;
        }
    }
    int ende = anfang;
    while (ende < text.size() && !IstRechtesWortende(text[ende]))
        ++ende;
    return text.mid(anfang, ende - anfang);
}

bool WebAdresseErlaubt(const QString& wort)
{
    const QUrl adresse(wort, QUrl::StrictMode);
    if (!adresse.isValid() || adresse.host().isEmpty())
        return false;
    const QString schema = adresse.scheme().toLower();
    return schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("ftp");
}

QString NachschlageEinfuegung(const QString& feldtext, const QString& uebergabe)
{
    const bool trenner = feldtext.size() > 1 && !feldtext.endsWith(QLatin1Char(';'));
    QString ergebnis = uebergabe;
    const qsizetype stern = ergebnis.indexOf(QLatin1Char('*'), 1);
    if (stern >= 0)
        ergebnis = ergebnis.mid(stern + 1);
    if (trenner)
        ergebnis.prepend(QLatin1Char(';'));
    return ergebnis;
}

// ---- the two states ----

void Form1::FelderSperren()
{
    for (int i = 0; i <= 5; ++i) {
        Txt(i)->hide();
        TxtSperren(i, true);
    }
}

void Form1::FelderZeigen()
{
    for (int i = 0; i <= 5; ++i)
        Txt(i)->show();
}

void Form1::FelderFreigeben()
{
    for (int i = 1; i <= 5; ++i)
        TxtSperren(i, false);
    // At most 1024 typed characters; a longer text already in the field (the recipients of a
    // list reply) stays whole, and can be shortened.
    for (int i = 1; i <= 4; ++i)
        TxtZeile[i]->setMaxLength(qMax(1024, int(TxtZeile[i]->text().size())));
}

void Form1::KopfEinblenden()
{
    for (QWidget* x : {static_cast<QWidget*>(LblVon), static_cast<QWidget*>(LstVon), static_cast<QWidget*>(LblGesendet),
                       static_cast<QWidget*>(LblEmpfänger), static_cast<QWidget*>(LblCc),
                       static_cast<QWidget*>(LblBcc), static_cast<QWidget*>(LblBetreff)})
        x->show();
    FelderZeigen();
    update();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form1::MailAnsichtSchliessen()
{
    Sicherung->Nachholen();  // what was written last, before the fields are hidden
    for (QWidget* x : {static_cast<QWidget*>(ChkLeseBest), static_cast<QWidget*>(ChkPriority),
                       static_cast<QWidget*>(LblVon), static_cast<QWidget*>(LstVon),
                       static_cast<QWidget*>(LblEmpfänger), static_cast<QWidget*>(LblCc),
                       static_cast<QWidget*>(LblBcc), static_cast<QWidget*>(LblBetreff),
                       static_cast<QWidget*>(LblGesendet), static_cast<QWidget*>(LblAnlagen)})
        x->hide();
    FelderSperren();
    if (!schreiben.ListeNichtNeu)
        OrdnerIndexAufbauen();
    schreiben.ListeNichtNeu = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    update();
}

void Form1::FeldMenueSetzen()
{
    MDMailsAbrufen->setEnabled(false);
    MDNeueMail->setEnabled(true);
    MDListenAntwort->setEnabled(true);
    MDMailBeantworten->setEnabled(true);
    MDWeiterleitung->setEnabled(true);
    MDSendeMail->setEnabled(true);
    MDLöscheMail->setEnabled(false);
    MDInfos->setEnabled(true);
    MDMailSpeichernUnter->setEnabled(true);
    MDErstelleRegel->setEnabled(false);
    MDKonto->setEnabled(false);
}

// ---- events of the six text fields ----

void Form1::Txt_GotFocus(int)
{
    FeldMenueSetzen();
    LblStatus->hide();
    LstMails->hide();
    if (schreiben.LeseBestStatus == LeseBestStand::Versendet) {
        plattform().Meldung(QStringLiteral("Eine angeforderte Lesebestätigung wurde versendet!"), {}, this);
        schreiben.LeseBestStatus = LeseBestStand::Keine;
    }
}

void Form1::Txt_KeyDown(int Index, int& KeyCode, int Shift)
{
    if (Schreibzustand() && KeyCode == Taste::Enter && Shift == Taste::Strg) {
        KeyCode = 0;  // no line break in the body
        MDSendeMail_Click();
    } else if (Schreibzustand() && Index == 5 && KeyCode == Taste::F7 && Shift == 0) {
        KeyCode = 0;
        RechtschreibungPruefen();
    }
}

void Form1::Txt_KeyUp(int, int KeyCode, int Shift)
{
    if (Schreibzustand()) {
        if (KeyCode == 'E' && Shift == Taste::Strg)
            MDFügeAnlageBei_Click();
        return;
    }
    if (KeyCode == Taste::Entf && Shift == 0) {
        MailAnsichtSchliessen();
        LstMails->setCurrentRow(schreiben.GemerkterIndex);
        LstMails->show();
        LstMails->setFocus();
    }
}

void Form1::Txt_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii == Taste::Escape) {
        KeyAscii = 0;
        // The header information is shown only while reading; a body being written that happens
        // to begin with its words is never replaced.
        if (Schreibzustand() || !TxtText(5).startsWith(infoAnfang)) {
            if (!EntwurfSpeichern())
                return;  // the draft could not be written: the mail stays open
            schreiben.ListeNichtNeu = true;
            MailAnsichtSchliessen();
            LstMails->show();
            LstMails->setFocus();
        } else {
            TxtSetzen(5, MailText());  // the header information was shown: back to the mail's text
        }
        return;
    }

    if (!Schreibzustand()) {
        switch (QChar(char16_t(KeyAscii)).toUpper().unicode()) {
        case 'I':
            KeyAscii = 0;
            MDInfos_Click();
            break;
        case 'L':
            KeyAscii = 0;
            MDListenAntwort_Click();
            break;
        case 'N':
            KeyAscii = 0;
            MDNeueMail_Click();
            break;
        case 'R':
            KeyAscii = 0;
            MDMailBeantworten_Click();
            break;
        case 'W':
            KeyAscii = 0;
            MDWeiterleitung_Click();
            break;
        default:
            break;
        }
        return;
    }

    if (KeyAscii == Taste::Leer && Index >= 1 && Index <= 3) {
        KeyAscii = 0;  // the space is replaced by the looked-up address
        const QString einfuegung = NachschlageEinfuegung(TxtText(Index), AdresseAusAdressbuch());
        TxtEinfuegen(Index, einfuegung);
    }
}

void Form1::Txt_DblClick(int Index)
{
    const QString wort = WortAmCaret(TxtText(Index), TxtCaret(Index));
    if (wort.contains(QLatin1Char('@'))) {
        schreiben.SchreibModus = Schreibart::NeueMail;
        MDNeueMail_Click();
    }
    // Text from a mail opens only as a web address of the usual kinds, never as a file or program.
    if (wort.contains(QLatin1String("://")) && WebAdresseErlaubt(wort))
        plattform().DokumentOeffnen(QUrl(wort, QUrl::StrictMode));
}

QString Form1::AdresseAusAdressbuch() { return AdresseNachschlagen(w, this); }

// ---- the sender identities ----

void Form1::AbsenderlisteFuellen(int eintrag)
{
    LstVon->clear();
    LstVon->addItems({w.Kontodaten[Konto::Adresse], w.Kontodaten[Konto::AlternativAdresse],
                      w.Kontodaten[Konto::FluechtigeAdresse]});
    LstVon->setCurrentRow(eintrag);
}

QString Form1::AbsenderName() const
{
    return LstVon->currentRow() == 2 ? w.Kontodaten[Konto::FluechtigerName] : w.Kontodaten[Konto::AbsenderName];
}

QString Form1::AbsenderAdresse() const
{
    const QListWidgetItem* gewaehlt = LstVon->currentItem();
    return gewaehlt && LstVon->currentRow() >= 0 ? gewaehlt->text() : w.Kontodaten[Konto::Adresse];
}

// ---- Escape in the sender list and the two check boxes ----

void Form1::LstVon_KeyPress(int& KeyAscii)
{
    if (KeyAscii != Taste::Escape)
        return;
    KeyAscii = 0;
    if (!EntwurfSpeichern())
        return;  // the draft could not be written: the mail stays open
    MailAnsichtSchliessen();
    LblStatus->show();
    LstMails->show();
    LstMails->setFocus();
}

void Form1::ChkLeseBest_KeyPress(int& KeyAscii) { LstVon_KeyPress(KeyAscii); }

void Form1::ChkPriority_KeyPress(int& KeyAscii) { LstVon_KeyPress(KeyAscii); }
