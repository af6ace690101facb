// A small target program for the hand-over tests: one text field. It writes the field's text
// into the file named by its argument after every change, and "" as soon as its window is shown.
// Keys pressed with Alt or Ctrl type nothing, as in a program where they are shortcuts.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

struct Kuerzel : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress &&
               (static_cast<QKeyEvent*>(e)->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString datei = QString::fromLocal8Bit(argv[1]);
    auto schreiben = [datei](const QString& text) {
        QSaveFile f(datei);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(text.toUtf8());
            f.commit();
        }
    };
    QLineEdit feld;
    Kuerzel kuerzel;
    feld.installEventFilter(&kuerzel);
    feld.setWindowTitle(QStringLiteral("Testziel"));
    feld.resize(400, 40);
    QObject::connect(&feld, &QLineEdit::textChanged, &feld, schreiben);
    feld.show();
    feld.activateWindow();
    QTimer warten;
    QObject::connect(&warten, &QTimer::timeout, &feld, [&] {
        if (feld.windowHandle() && feld.windowHandle()->isExposed()) {
            warten.stop();
            schreiben(QString());
        }
    });
    warten.start(20);
    return app.exec();
}
