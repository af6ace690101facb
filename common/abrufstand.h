// How far a fetch run is: abrufer writes it into "mail.fst" while it fetches, brivolta reads it
// while it waits for the result and tells it on demand.
//
//   abrufer:  AbrufstandSchreiben(AppPfad + Namen::MailFst, {konto, k, n});
//   brivolta: if (auto s = AbrufstandLesen(w.AppPfad + Namen::MailFst)) CmdMoment->setText(AbrufstandText(*s));
//
// The file holds three lines ended by CR LF: the account (its own address; empty when the run
// fetches one account only), the number of the message being fetched (0 while the server is
// asked) and the number of messages on the server. It is written whole through a temporary
// name and a rename, so a reader never meets half of it; abrufer removes it at the end of the
// run, before it writes "mail.mld".
#pragma once

#include <QString>

#include <optional>

struct Abrufstand {
    QString konto;
    int nachricht = 0;
    int anzahl = 0;
    bool operator==(const Abrufstand&) const = default;
};

bool AbrufstandSchreiben(const QString& pfad, const Abrufstand& stand);
// nullopt when the file is missing or does not hold a progress.
std::optional<Abrufstand> AbrufstandLesen(const QString& pfad);
// What the user hears: "Abruf: 12 von 300 Nachrichten", with the account when one is named.
QString AbrufstandText(const Abrufstand& stand);
