// One piece of work at a time on a thread of its own, for what the window need not wait for
// (writing a folder's index, freeing the list a build replaced).
//
//   static Hintergrundarbeit schreiber;
//   schreiber.Starten([a = std::move(auftrag)] { Schreiben(a); });
//   schreiber.Abwarten();   // before the folder is touched again
//
// A new piece of work waits for the one before; so does the end of the object, for a static one
// the end of the program.
//
// NebenherAbwarten (below) is for work the window must wait for without freezing.
#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <functional>
#include <mutex>
#include <thread>

class Hintergrundarbeit {
public:
    void Starten(std::function<void()> arbeit)
    {
        const std::lock_guard<std::mutex> halten(sperre);
        if (laeuft.joinable())
            laeuft.join();
        laeuft = std::thread(std::move(arbeit));
    }
    void Abwarten()
    {
        const std::lock_guard<std::mutex> halten(sperre);
        if (laeuft.joinable())
            laeuft.join();
    }
    ~Hintergrundarbeit() { Abwarten(); }

private:
    std::mutex sperre;
    std::thread laeuft;
};

// Runs `arbeit` on a thread of its own and waits for it. The window keeps painting meanwhile;
// keys and clicks wait until the work is done, so no other command can start in its middle.
inline void NebenherAbwarten(const std::function<void()>& arbeit)
{
    QEventLoop schleife;
    std::thread faden([&] {
        arbeit();
        QMetaObject::invokeMethod(&schleife, &QEventLoop::quit, Qt::QueuedConnection);
    });
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    faden.join();
}
