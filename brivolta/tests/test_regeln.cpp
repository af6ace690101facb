// The filter rules: the editor's syntax check and its window, loading a rule file, and the rules
// acting on the inbox while the list is rebuilt after a fetch.
#include "abruferlock.h"
#include "frmregel.h"
#include "hauptfenster.h"
#include "regelwerk.h"

#include <QDir>
#include <QListWidget>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Examples appended to every syntax error report after a blank line; lines are joined with CRLF
// and there is no line break at the end, so the message ends with the second example.
const QString Beispiele = QStringLiteral("Zulässige Bedingung sind beispielsweise:\r\n"
                                         "if betreff = \"windows\" then speicherdiemailimordner \"win\"\r\n"
                                         "if von = \"spam\" then löschdiemail");

// Builds a raw mail for the inbox; an empty `von` or `an` leaves out the From or To header
// entirely, which gives mail 4 in `anwenden` no From and no To, while every mail gets the same Cc
// line that contains "spam".
QByteArray Mail(const QByteArray& von, const QByteArray& an, const QByteArray& betreff)
{
    QByteArray m = "Received: from mx.example.org\r\n";
    if (!von.isEmpty())
        m += "From: " + von + "\r\n";
    if (!an.isEmpty())
        m += "To: " + an + "\r\n";
    m += "Cc: spam@example.org, chef@example.org\r\nSubject: " + betreff + "\r\n\r\nText\r\n";
    return m;
}

// Flattens a loaded rule to "feld|text|aktion" so `laden` can compare whole rules as strings, e.g.
// "an||wegdamit" for an empty search text.
QString Ablage(const Regel& r) { return r.feld + u'|' + r.text + u'|' + r.aktion; }

// An installation with its mail folders and an inbox holding the given mails (name → mail).
// One value of every rule, in order.
QStringList Felder(const std::vector<Regel>& regeln, QString Regel::*wert)
{
    QStringList r;
    // Reads one member of each rule through the member pointer, e.g. `&Regel::feld` yields {"von",
    // "betreff", "cc"} for the old rule file.
    for (const Regel& regel : regeln)
        r << regel.*wert;
    return r;
}

// Test window whose inbox holds the given mails; each name is written under "Posteingang/" after
// the base window is constructed.
struct Postfach : Hauptfenster<> {
    explicit Postfach(const QList<std::pair<QString, QByteArray>>& mails)
    {
        for (const auto& [name, mail] : mails)
            inst.anlegen(QStringLiteral("Posteingang/") + name, mail);
    }
    QStringList eingang() const
    {
        // Sorted by name in reverse, so "4.eml" comes before "1.eml"; the `bleiben` columns are
        // written in that order.
        return QDir(inst.werte.PosteingangPfad).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    }
    // The list build of a fetch: silent, with the rules.
    void nachAbruf() const
    {
        // The folder is set before the build, so the index is built for the inbox.
        f->OrdnerSetzen(inst.werte.PosteingangPfad);
        // Both flags set mirror the build after a fetch; without `RegelnAnwenden` no rule acts, as
        // `nurNachAbruf` checks.
        f->OrdnerIndexAufbauen(/*StillerAufbau=*/true, /*RegelnAnwenden=*/true);
    }
};

}  // namespace

class TestRegeln : public QObject {
    Q_OBJECT
private slots:
    // Clears the editor hook after each test, because `editorSpeichern` sets lambdas that capture
    // its locals by reference and must not run in a later test.
    void cleanup() { FrmRegel::anzeigen = nullptr; }

    // ---- the editor's check of one line, tests in their order ----

    void zeilePruefen_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("grund");  // "OK" when the line passes
        // An empty optional from the check is mapped to this value in `zeilePruefen`, so a passing
        // line and a line with an empty reason stay distinguishable.
        const QString ok = QStringLiteral("OK");
        QTest::newRow("Beispiel verschieben") << "if betreff = \"windows\" then speicherdiemailimordner \"win\"" << ok;
        QTest::newRow("Beispiel löschen") << "if von = \"spam\" then löschdiemail" << ok;
        // Counting: "if an = " is 8 characters, "\"\"" 2, " then " 6 and "löschdiemail" 12, giving
        // 28.
        QTest::newRow("kürzeste Regel, 28 Zeichen") << "if an = \"\" then löschdiemail" << ok;
        QTest::newRow("cc ist zulässig") << "if cc = \"x\" then löschdiemail" << ok;
        QTest::newRow("Bemerkung hinter einer Regel") << "if von = \"spam\" then löschdiemail '' alt" << ok;
        // One character short of 28: the check rejects it, but with an empty reason rather than a
        // missing one.
        QTest::newRow("27 Zeichen: leerer Grund") << "if an = \"\" then löschdiemai" << "";
        // A line starting with the remark mark is not treated as an empty line here; it fails the
        // first test, the one for "if".
        QTest::newRow("nur eine Bemerkung") << "'' if von = \"spam\" then löschdiemail" << "Die Bedingungszeile muss "
                                                                                        "mit dem wort if und einem "
                                                                                        "Leerraum anfangen.";
        QTest::newRow("ohne if") << "wenn von = \"spam\" then löschdiemail"
                                 << "Die Bedingungszeile muss mit dem wort if und einem Leerraum anfangen.";
        QTest::newRow("Gleichheitszeichen ohne Leerraum")
            << "if von =\"spam\" then löschdiemail" << "In der Bedingung fehlt das Gleichheitszeichen mit Leerräumen!";
        // The tests run in a fixed order, so this line is reported for "then" even though its
        // action would pass.
        QTest::newRow("then ohne Leerraum") << "if von = \"spam\"then löschdiemail"
                                            << "In der Bedingung fehlt das Wort then in leerräume eingeschlossen!";
        QTest::newRow("unbekannte Aktion") << "if von = \"spam\" then wegdamit sofort"
                                           << "Es fehlt: then speicherdiemailimordner oder löschdiemail";
        QTest::newRow("unbekanntes Feld") << "if absender = \"spam\" then löschdiemail"
                                          << "Zulässig sind die Felder: von an cc betreff";
        // A second space after "if" passes the "if" test and then fails on the field name.
        QTest::newRow("zwei Leerräume hinter if") << "if  von = \"spam\" then löschdiemail"
                                                  << "Zulässig sind die Felder: von an cc betreff";
    }
    void zeilePruefen()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, grund);
        // The line is normalised first, so case and surrounding spaces are handled before the
        // check sees it.
        const auto ergebnis = RegelzeilePruefen(RegelzeileNormieren(zeile));
        QCOMPARE(ergebnis.value_or(QStringLiteral("OK")), grund);
    }

    // The whole text: case and surrounding spaces do not matter, empty lines pass, the first
    // faulty line is reported as tested.
    void textPruefen()
    {
        // No result means every line passed: upper case, leading and trailing spaces and blank or
        // space-only lines are all accepted.
        QVERIFY(!RegelnSyntaxPruefen("  IF Von = \"Spam\" THEN LöschDieMail  \r\n\r\n   \r\n"
                                     "if betreff = \"windows\" then speicherdiemailimordner \"win\"\r\n"));
        // The first line passes and the third, "if Y", is never reached, because checking stops at
        // the second line.
        const auto f = RegelnSyntaxPruefen("if von = \"spam\" then löschdiemail\n  IF X = 1  \nif Y\n");
        QVERIFY(f);
        // The line is reported in its normalised form, lower case and trimmed.
        QCOMPARE(f->zeile, QString("if x = 1"));
        // "if x = 1" has 8 characters, below the 28 needed, so the reason is empty.
        QCOMPARE(f->grund, QString());
        // Layout: header, CRLF, the line, CRLF, the reason (here empty), two CRLFs, then the
        // examples.
        QCOMPARE(SyntaxfehlerMeldung(*f), "Syntaxfehler in Zeile:\r\nif x = 1\r\n\r\n\r\n" + Beispiele);
    }

    // ---- loading ----

    void laden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("regeln");
        // Field, search text and action, including the target name "win", are all stored in lower
        // case.
        QTest::newRow("beide Beispiele, Groß und klein")
            << "IF Betreff = \"Windows\" Then SpeicherDieMailImOrdner \"Win\"\r\n\r\nif von = \"spam\" then "
               "löschdiemail\r\n"
            << QStringList{"betreff|windows|speicherdiemailimordner \"win\"", "von|spam|löschdiemail"};
        // Everything from the remark mark on is dropped, quotes included; a line that is only a
        // remark loads no rule.
        QTest::newRow("Bemerkung abgeschnitten")
            << "if von = \"spam\" then löschdiemail '' weg damit \"sofort\"\r\n''nur Bemerkung\r\n"
            << QStringList{"von|spam|löschdiemail"};
        // Lines that are not built like a rule are passed over and do not count.
        QTest::newRow("ohne Leerraum, ohne Anführungszeichen, ohne Feld")
            << "if\r\nifvon=\"x\"thenlöschdiemail\r\nif von = spam then löschdiemail\r\nif  von = \"a\" then "
               "löschdiemail\r\nif an = \"b\" then löschdiemail"
            << QStringList{"an|b|löschdiemail"};
        // Loading does not check the action, unlike the syntax check, so an empty search text and
        // an unknown action are both kept.
        QTest::newRow("leerer Suchtext, unbekannte Aktion")
            << "if an = \"\" then wegdamit" << QStringList{"an||wegdamit"};
    }
    void laden()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, regeln);
        QStringList ist;
        for (const Regel& r : RegelnAusText(text))
            ist << Ablage(r);
        QCOMPARE(ist, regeln);
    }

    // A rule file of an older installation (Windows-1252) is loaded with its umlauts.
    void ladenAlteDatei()
    {
        Hauptfenster<> h;
        Form1& f = *h.f;
        // `QFile::copy` does not overwrite, so this also confirms that a fresh installation has no
        // rule file yet.
        QVERIFY(QFile::copy(fixturePfad("regeln", "alt.rgl"), h.inst.werte.MailRgl));
        f.RegelnLaden();
        // `Regeln` is a `std::vector`, hence the unsigned count.
        QCOMPARE(f.ablage.Regeln.size(), 3u);
        QCOMPARE(Felder(f.ablage.Regeln, &Regel::feld), QStringList({"von", "betreff", "cc"}));
        QCOMPARE(Felder(f.ablage.Regeln, &Regel::text), QStringList({"werbung", "rechnung", "chef"}));
        QCOMPARE(Felder(f.ablage.Regeln, &Regel::aktion),
                 QStringList({"löschdiemail", "speicherdiemailimordner \"archiv\"", "löschdiemail"}));
        // The tables hold exactly the rules of the current file.
        QFile::remove(h.inst.werte.MailRgl);
        // Reloading without a file leaves the list empty, so each load replaces the rules instead
        // of adding to them.
        f.RegelnLaden();
        QVERIFY(f.ablage.Regeln.empty());
    }

    void trifft_data()
    {
        QTest::addColumn<QString>("regel");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<bool>("trifft");
        const QString spam = "if von = \"spam\" then löschdiemail";
        QTest::newRow("von, Großbuchstaben") << spam << "SPAM-König <x@y.de>" << "" << "" << true;
        // Matching is a case-insensitive substring search, so "nospamhere" matches too.
        QTest::newRow("von, mitten im Wort") << spam << "<nospamhere@y.de>" << "" << "" << true;
        // A von rule looks only at the sender; "spam" in the recipient or the subject does not
        // count.
        QTest::newRow("von, nicht enthalten") << spam << "Max <max@y.de>" << "spam@y.de" << "spam" << false;
        QTest::newRow("an") << "if an = \"liste@\" then löschdiemail" << "" << "Liste@Example.org" << "" << true;
        QTest::newRow("betreff mit Umlaut") << "if betreff = \"größe\" then löschdiemail" << "" << ""
                                            << "Ihre GRÖSSE ist Größe" << true;
        // A cc rule never matches, not even with an empty search text.
        QTest::newRow("cc trifft nie") << "if cc = \"\" then löschdiemail" << "a" << "b" << "c" << false;
        // An empty search text matches only when the field has a value; the next row has an empty
        // To and does not match.
        QTest::newRow("leerer Suchtext, Wert da") << "if an = \"\" then löschdiemail" << "" << "x@y.de" << "" << true;
        QTest::newRow("leerer Suchtext, Wert leer") << "if an = \"\" then löschdiemail" << "a" << "" << "c" << false;
    }
    void trifft()
    {
        QFETCH(QString, regel);
        QFETCH(QString, von);
        QFETCH(QString, an);
        QFETCH(QString, betreff);
        QFETCH(bool, trifft);
        const QList<Regel> r = RegelnAusText(regel);
        // Ensures exactly one rule loaded before `r[0]` is read.
        QCOMPARE(r.size(), 1);
        QCOMPARE(RegelTrifft(r[0], von, an, betreff), trifft);
    }

    void zielordner_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ordner");
        QTest::addColumn<QString>("ziel");
        const QStringList ordner = {"Posteingang", "Win", "anlagen", "Archiv", "archiv", "ARCHIV"};
        // A unique match in other case is accepted and returned with the folder's own spelling.
        QTest::newRow("in anderer Schreibung") << "win" << ordner << "Win";
        // When several spellings exist, the exact one wins.
        QTest::newRow("genau") << "archiv" << ordner << "archiv";
        // The list has no exact "Archiv", and two case variants are equally close, so none is
        // chosen.
        QTest::newRow("mehrdeutig") << "Archiv" << QStringList{"archiv", "ARCHIV"} << "";
        QTest::newRow("fehlt") << "linux" << ordner << "";
        QTest::newRow("leer") << "" << ordner << "";
        // Parent references and names with path parts are refused, even when a folder of that name
        // is listed.
        QTest::newRow("Elternordner") << ".." << QStringList{".."} << "";
        QTest::newRow("mit Pfad") << "win/../.." << ordner << "";
    }
    void zielordner()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ordner);
        QFETCH(QString, ziel);
        QCOMPARE(RegelZielordnerWaehlen(name, ordner), ziel);
    }

    // ---- the editor window ----

    // A faulty text is saved, reported with its line and the examples, and the editor stays;
    // the corrected text closes it. Opening it again shows the text as saved.
    void editorSpeichern()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        SkriptPlattform& sp = h.sp;
        Form1& f = *h.f;
        bool offenNachFehler = false;
        int ergebnis = -1;
        // The hook runs in place of showing the dialog, inside `MDErstelleRegel_Click`, so the two
        // saves below happen within that call.
        FrmRegel::anzeigen = [&](FrmRegel& e) {
            e.show();
            QCOMPARE(e.windowTitle(), QString("Regel erstellen"));
            QCOMPARE(e.TxtRegel->toPlainText(), QString());
            // The third line has an unknown action, so the first save must fail the check.
            e.TxtRegel->setPlainText("if von = \"spam\" then löschdiemail\n\nIf Betreff = \"Windows\" then "
                                     "verschieben \"win\"\n");
            e.CmdOk->click();
            // The check failed, so the editor is still visible.
            offenNachFehler = e.isVisible();
            // saved before the check
            QCOMPARE(inst.lesen("mail.rgl"), QByteArray("if von = \"spam\" then löschdiemail\r\n\r\nIf Betreff = "
                                                        "\"Windows\" then verschieben \"win\"\r\n\r\n"));
            // Without a final line break, the file gets exactly one CRLF at its end.
            e.TxtRegel->setPlainText("if von = \"spam\" then löschdiemail\n\nif betreff = \"windows\" then "
                                     "speicherdiemailimordner \"win\"");
            e.CmdOk->click();
            ergebnis = e.result();
        };
        f.MDErstelleRegel_Click();
        QVERIFY(offenNachFehler);
        QCOMPARE(ergebnis, int(QDialog::Accepted));
        // The faulty line appears normalised ("if betreff = \"windows\""), while the saved file
        // keeps the typed "If Betreff = \"Windows\"".
        QCOMPARE(sp.meldungen(),
                 QStringList{"Syntaxfehler in Zeile:\r\nif betreff = \"windows\" then verschieben \"win\"\r\n"
                             "Es fehlt: then speicherdiemailimordner oder löschdiemail\r\n\r\n" +
                             Beispiele});
        // The error message is shown with an empty title.
        QCOMPARE(sp.aufrufe()[0].titel, QString());
        const QByteArray datei = "if von = \"spam\" then löschdiemail\r\n\r\nif betreff = \"windows\" then "
                                 "speicherdiemailimordner \"win\"\r\n";
        QCOMPARE(inst.lesen("mail.rgl"), datei);

        // Opening and saving again keeps the file as it is.
        FrmRegel::anzeigen = [&](FrmRegel& e) {
            // On reopening, the CRLFs come back as "\n" and the final line break is gone, so an
            // unchanged save writes the same bytes.
            QCOMPARE(e.TxtRegel->toPlainText(), QString("if von = \"spam\" then löschdiemail\n\nif betreff = "
                                                        "\"windows\" then speicherdiemailimordner \"win\""));
            e.CmdOk->click();
        };
        f.MDErstelleRegel_Click();
        QCOMPARE(inst.lesen("mail.rgl"), datei);
    }

    // Escape and "Abbrechen" leave the file untouched; "Hilfe" opens the help page.
    void editorAbbrechen()
    {
        Testinstallation inst;
        inst.anlegen("mail.rgl", "if von = \"a\" then löschdiemail\r\n");
        SkriptPlattform sp;
        // The editor is built directly from the installation's values, without a main window; `sp`
        // records the platform calls it makes.
        FrmRegel e(inst.werte);
        e.show();
        e.TxtRegel->setPlainText("geändert");
        QTest::keyClick(e.TxtRegel, Qt::Key_Escape);
        QVERIFY(!e.isVisible());
        QCOMPARE(e.result(), int(QDialog::Rejected));
        e.show();
        e.CmdAbbruch->click();
        QVERIFY(!e.isVisible());
        QCOMPARE(inst.lesen("mail.rgl"), QByteArray("if von = \"a\" then löschdiemail\r\n"));
        QCOMPARE(e.CmdAbbruch->text(), QString("&Abbrechen"));
        QCOMPARE(e.CmdOk->text(), QString("Speichern der Regeln"));
        e.MHilfe->trigger();
        QCOMPARE(sp.von("Oeffnen").size(), 1);
        // Help opens the installation's help file as a file URL, through the platform's open call.
        QCOMPARE(sp.von("Oeffnen")[0].text, QUrl::fromLocalFile(inst.pfad("brivolta.html")).toString());
        QVERIFY(sp.meldungen().isEmpty());
    }

    // Enter in the text box is a new line; Tab leads to "Speichern der Regeln", where Enter saves.
    void editorTasten()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        FrmRegel e(inst.werte);
        QVERIFY(aktivZeigen(e));
        e.TxtRegel->setFocus();
        QTRY_VERIFY(e.TxtRegel->hasFocus());
        QTest::keyClicks(e.TxtRegel, "if von = \"spam\" then ");
        // The word with "ö" goes in as a single key event that carries the text and no key code.
        QTest::sendKeyEvent(QTest::Click, e.TxtRegel, Qt::Key_unknown, QString("löschdiemail"), Qt::NoModifier);
        // Return in the text box inserts a line break and does not close the editor.
        QTest::keyClick(e.TxtRegel, Qt::Key_Return);
        QVERIFY(e.isVisible());
        QTest::keyClick(e.TxtRegel, Qt::Key_Tab);
        QTRY_VERIFY(e.CmdOk->hasFocus());
        QTest::keyClick(e.CmdOk, Qt::Key_Return);
        QVERIFY(!e.isVisible());
        QCOMPARE(e.result(), int(QDialog::Accepted));
        // The typed line, the line break from Return and the CRLF added on save give "\r\n\r\n".
        QCOMPARE(inst.lesen("mail.rgl"), QByteArray("if von = \"spam\" then löschdiemail\r\n\r\n"));
    }

    // ---- the rules acting on the inbox ----

    void anwenden_data()
    {
        QTest::addColumn<QString>("regeln");
        QTest::addColumn<QStringList>("ordner");      // folders to create first
        QTest::addColumn<QStringList>("bleiben");     // files left in the inbox, newest first
        QTest::addColumn<QStringList>("verschoben");  // folder/file
        QTest::addColumn<int>("meldungen");
        QTest::addColumn<QString>("meldung");
        // The inbox: 1 from SPAM, subject Windows 11; 2 from Max, subject windows; 3 from Eva
        // (nospam), subject Linux; 4 without From and To, subject Windows.
        const QString spam = "if von = \"spam\" then löschdiemail\r\n";
        const QString win = "if betreff = \"windows\" then speicherdiemailimordner \"win\"\r\n";
        const QStringList alle = {"4.eml", "3.eml", "2.eml", "1.eml"};
        // Mails 1 (SPAM) and 3 (the "nospam" address) are deleted; 4 has no sender and 2 is from
        // Max.
        QTest::newRow("löschen in jeder Schreibung") << spam << QStringList{} << QStringList{"4.eml", "2.eml"}
                                                     << QStringList{} << 0 << "";
        // Mails 1, 2 and 4 match the subject case-insensitively; the missing target gives one
        // message for each and nothing moves.
        QTest::newRow("Zielordner fehlt") << win << QStringList{} << alle << QStringList{} << 3
                                          << "Fehler in Regel Nummer 1";
        // "win" resolves to the folder "Win", and mail 3 (Linux) stays.
        QTest::newRow("Zielordner in anderer Schreibung")
            << win << QStringList{"Win"} << QStringList{"3.eml"} << QStringList{"Win/4.eml", "Win/2.eml", "Win/1.eml"}
            << 0 << "";
        // Every Cc contains "spam", and the empty cc text would match any value, yet nothing is
        // deleted.
        QTest::newRow("cc handelt nie") << "if cc = \"spam\" then löschdiemail\r\nif cc = \"\" then löschdiemail"
                                        << QStringList{} << alle << QStringList{} << 0 << "";
        // Text after the remark mark, including its quotes and a second "if", has no effect.
        QTest::newRow("Bemerkung") << "if von = \"spam\" then löschdiemail '' und \"weg\" if an = \"\"\r\n"
                                   << QStringList{} << QStringList{"4.eml", "2.eml"} << QStringList{} << 0 << "";
        // Mail 2 is moved and not deleted as well; mails 1 and 4 meet only the second rule and are
        // deleted.
        QTest::newRow("nur die erste handelnde Regel")
            << "if von = \"max\" then speicherdiemailimordner \"archiv\"\r\nif betreff = \"windows\" then löschdiemail"
            << QStringList{"archiv"} << QStringList{"3.eml"} << QStringList{"archiv/2.eml"} << 0 << "";
        // An unknown action does not count as acting, so the second rule still deletes mail 2.
        QTest::newRow("eine unbekannte Aktion hält nicht auf")
            << "if von = \"max\" then wegdamit\r\nif von = \"max\" then löschdiemail" << QStringList{}
            << QStringList{"4.eml", "3.eml", "1.eml"} << QStringList{} << 0 << "";
        // Only mail 2 matches; after its move fails, the second rule does not delete it, and one
        // message is given.
        QTest::newRow("misslungenes Verschieben beendet die Prüfung")
            << "if von = \"max\" then speicherdiemailimordner \"fehlt\"\r\nif von = \"max\" then löschdiemail"
            << QStringList{} << alle << QStringList{} << 1 << "Fehler in Regel Nummer 1";
        // The blank line, the bare "if" and the remark load no rule, so the failing rule is number
        // 2.
        QTest::newRow("Nummer zählt nur geladene Regeln")
            << "\r\nif\r\n'' Bemerkung\r\nif von = \"nie\" then löschdiemail\r\nif von = \"max\" then "
               "speicherdiemailimordner \"fehlt\""
            << QStringList{} << alle << QStringList{} << 1 << "Fehler in Regel Nummer 2";
        // Mails 1 to 3 have a To value and are deleted; mail 4 has none and stays.
        QTest::newRow("leerer Suchtext: nur Mails mit Wert") << "if an = \"\" then löschdiemail" << QStringList{}
                                                             << QStringList{"4.eml"} << QStringList{} << 0 << "";
        // The folder "win/unter" exists, but a target with a path is still refused.
        QTest::newRow("kein Verschieben in einen Pfad")
            << "if von = \"max\" then speicherdiemailimordner \"win/unter\"" << QStringList{"win/unter"} << alle
            << QStringList{} << 1 << "Fehler in Regel Nummer 1";
        QString viele;
        for (int i = 0; i < 30; ++i)
            viele += QStringLiteral("if betreff = \"nie%1\" then löschdiemail\r\n").arg(i);
        // Thirty non-matching rules come first; the thirty-first still acts and deletes only mail
        // 3.
        QTest::newRow("mehr als 21 Regeln") << viele + "if von = \"eva\" then löschdiemail" << QStringList{}
                                            << QStringList{"4.eml", "2.eml", "1.eml"} << QStringList{} << 0 << "";
    }
    void anwenden()
    {
        QFETCH(QString, regeln);
        QFETCH(QStringList, ordner);
        QFETCH(QStringList, bleiben);
        QFETCH(QStringList, verschoben);
        QFETCH(int, meldungen);
        QFETCH(QString, meldung);
        Postfach p({{"1.eml", Mail("SPAM <Spam@example.org>", "eva@example.de", "Windows 11")},
                    {"2.eml", Mail("Max Muster <max@example.de>", "eva@example.de", "windows")},
                    {"3.eml", Mail("Eva <eva@nospam.example>", "max@example.de", "Linux")},
                    {"4.eml", Mail("", "", "WINDOWS")}});
        for (const QString& o : ordner)
            QVERIFY(QDir().mkpath(p.inst.werte.AppPfad + o));
        // The rules are written as UTF-8 before the build reads them.
        p.inst.anlegen("mail.rgl", regeln.toUtf8());
        Form1& f = *p.f;
        SkriptPlattform& sp = p.sp;
        p.nachAbruf();

        // The folder on disk, the stored file names and the visible list must all agree after the
        // rules acted.
        QCOMPARE(p.eingang(), bleiben);
        QCOMPARE(f.ablage.Dateinamen, bleiben);
        QCOMPARE(f.LstMails->count(), bleiben.size());
        for (const QString& v : verschoben)
            QVERIFY2(QFile::exists(p.inst.pfad(v)), qPrintable(v));
        QCOMPARE(sp.meldungen().size(), meldungen);
        // Every message shown must be the one expected text.
        for (const QString& m : sp.meldungen())
            QCOMPARE(m, meldung);
    }

    // A file of the same name in the target folder stays untouched; the mail stays listed.
    void zielDateiVorhanden()
    {
        Postfach p({{"1.eml", Mail("Max <max@example.de>", "e@x.de", "Windows")}});
        QVERIFY(QDir().mkpath(p.inst.pfad("win")));
        // The target already holds a file named "1.eml"; the move must fail rather than overwrite
        // it.
        p.inst.anlegen("win/1.eml", "alt");
        p.inst.anlegen("mail.rgl", "if betreff = \"windows\" then speicherdiemailimordner \"win\"\r\n");
        Form1& f = *p.f;
        SkriptPlattform& sp = p.sp;
        p.nachAbruf();
        QCOMPARE(sp.meldungen(), QStringList{"Fehler in Regel Nummer 1"});
        QCOMPARE(p.inst.lesen("win/1.eml"), QByteArray("alt"));
        // The failed move leaves the mail in the inbox list.
        QCOMPARE(f.ablage.Dateinamen, QStringList{"1.eml"});
    }

    // Only a build with RegelnAnwenden applies rules; a rule removed from the file no longer acts.
    void nurNachAbruf()
    {
        Postfach p({{"1.eml", Mail("spam@example.org", "e@x.de", "a")}});
        p.inst.anlegen("mail.rgl", "if von = \"spam\" then löschdiemail\r\n");
        Form1& f = *p.f;
        SkriptPlattform& sp = p.sp;
        // Opening the inbox directly applies no rules, so the spam mail stays.
        f.OrdnerOeffnen(p.inst.werte.PosteingangPfad);
        QCOMPARE(f.ablage.Dateinamen, QStringList{"1.eml"});

        // Right arrow in the folder list opens the inbox without rules.
        f.Dir1PfadSetzen(p.inst.werte.AppPfad);
        f.Dir1_Click();
        for (int i = 0; i < f.Dir1Anzahl(); ++i)
            if (f.Dir1Eintrag(i).endsWith("/Posteingang"))
                f.Dir1Auswaehlen(i);
        int taste = 39;
        // Key 39 is the right arrow, which opens the selected folder; this path also builds the
        // list without rules.
        f.Dir1_KeyDown(taste, 0);
        QCOMPARE(f.ablage.AktOrdnerPfad, p.inst.werte.PosteingangPfad);
        QCOMPARE(f.ablage.Dateinamen, QStringList{"1.eml"});
        QCOMPARE(p.eingang(), QStringList{"1.eml"});

        // The build after the fetch reads the rule file again: the new rule matches nothing and
        // the removed spam rule no longer acts.
        p.inst.anlegen("mail.rgl", "if von = \"eva\" then löschdiemail\r\n");
        p.nachAbruf();
        QCOMPARE(p.eingang(), QStringList{"1.eml"});
        QVERIFY(sp.meldungen().isEmpty());
    }

    // The whole road: the fetch command gets "2" from abrufer and rebuilds the inbox with the
    // rules; the spam mail is gone from the folder and from the list.
    void nachEchtemAbruf()
    {
        Postfach p({{"20260101_100000_1.eml", Mail("Max <max@example.de>", "e@x.de", "Hallo")},
                    {"20260101_100000_2.eml", Mail("Spam King <king@SPAM.example>", "e@x.de", "Gewinn")}});
        p.inst.anlegen("mail.rgl", "if von = \"spam\" then löschdiemail\r\n");
        // The test holds the fetch lock for the whole run; the count is read from "mail.mld",
        // which the timer writes 300 ms later.
        QLockFile sperre(AbruferLockPfad(p.inst.werte.AppPfad));
        QVERIFY(sperre.tryLock());
        QTimer::singleShot(300, [&] { p.inst.anlegen("mail.mld", "2\r\n"); });
        Form1& f = *p.f;
        SkriptPlattform& sp = p.sp;
        f.OrdnerOeffnen(p.inst.werte.PosteingangPfad);
        QCOMPARE(f.LstMails->count(), 2);

        f.MDMailsAbrufen_Click();

        // The message gives the count written to "mail.mld".
        QCOMPARE(sp.meldungen(), QStringList{"Sie haben 2 neue Nachrichten!"});
        // The sender domain "SPAM" matches "spam" case-insensitively, so that mail is deleted from
        // the inbox.
        QCOMPARE(p.eingang(), QStringList{"20260101_100000_1.eml"});
        QCOMPARE(f.ablage.Dateinamen, QStringList{"20260101_100000_1.eml"});
        QCOMPARE(f.LstMails->count(), 1);
        QVERIFY(f.LstMails->zeile(0).contains("Max"));
    }
};

QTEST_MAIN(TestRegeln)
#include "test_regeln.moc"
