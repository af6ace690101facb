// Drafts and attachments of a mail being written.
#include "form1.h"

#include "adressen.h"
#include "dateien.h"
#include "kopf.h"
#include "plattform.h"
#include "wiederherstellung.h"
#include "zitat.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

void Form1::SicherungBeginnen() { Sicherung = new Wiederherstellung(*this); }

void Form1::SicherungBeenden()
{
    Sicherung->Nachholen();
    delete Sicherung;
    Sicherung = nullptr;
}

void Form1::EntwurfSpeichern()
{
    if (!schreiben.NeueMailOffen)
        return;
    schreiben.NeueMailOffen = false;
    Sicherung->Nachholen();  // kept while the question waits
    if (plattform().Frage(QStringLiteral("Diese Nachricht als Entwurf speichern?"), QStringLiteral("Abfrage"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, this) != QMessageBox::Yes) {
        Sicherung->Entfernen();  // discarded
        return;
    }
    // Two drafts of the same second get distinct names; none replaces another.
    const QString datei =
        FreierDateiname(w.EntwuerfePfad + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".eml"));
    if (!DateiErsetzen(datei, EntwurfInhalt(TxtText(1), TxtText(4), TxtText(5), schreiben.Bezug))) {
        // The recovery file keeps the mail, under a name that no later mail takes over.
        plattform().Meldung(QStringLiteral("Der Entwurf konnte nicht gespeichert werden!\r\n"
                                           "Bitte prüfen Sie, ob in den Ordner \\Entwürfe geschrieben werden kann.\r\n") +
                                AufbewahrtText(Sicherung->Aufbewahren()),
                            {}, this);
        return;
    }
    Sicherung->Entfernen();
    OrdnerIndexAufbauen();
}

void Form1::EntwurfEntfernen(const QString& datei, int zeile)
{
    // Only a file of the drafts folder, and only when the To field holds every address of the
    // draft's "From: " line as the file itself writes it: a reopening that lost an address
    // leaves the draft in place.
    if (!datei.startsWith(w.EntwuerfePfad))
        return;
    QString adressen = KopfwerteLesen(DateiInhalt(datei, KopfLeseGrenze).value_or(QByteArray()), false).Absender;
    AdressenAuslesen(adressen);
    if (adressen != TxtText(1) || !DateiEntfernen(datei))
        return;
    // Its line goes with it, so that the list never offers a mail that is no longer there.
    if (OffenerOrdner() + DateinameAn(zeile) == datei)
        ListenzeileEntfernen(zeile);
}

void Form1::MDFügeAnlageBei_Click()
{
    setWindowTitle({});
    const QString name =
        plattform().Eingabe(QStringLiteral("Name der einzufügenden Datei?"), {}, {}, this).value_or(QString());
    Timer1Msg->start();
    if (DateiVorhanden(name)) {
        plattform().Meldung(QStringLiteral("Anlage wurde eingefügt!"), {}, this);
        LblAnlagen->show();
        LstAttachments->addItem(name);
        LstAttachments->show();
    } else {
        schreiben.MeldungsText = QStringLiteral("Die Datei ") + name + QStringLiteral(" existiert nicht!");
        plattform().Meldung(schreiben.MeldungsText, {}, this);
    }
}
