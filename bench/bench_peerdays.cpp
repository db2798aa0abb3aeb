// Which run of a Chief a packet belongs to, over a million generated days (the test runs a few
// thousand): programs killed, stopped and started again, two at once, the host's clock set, a
// stranger in the Chief's name, copies lost in bursts and late. Prints how many days broke each
// property, the first day of each cut down to its fewest steps, and last the count of days with
// any property broken.
//   bench_peerdays [days, default 1000000] [first seed, default 1]
// With LUMO_PEERDAYS_LIST set, each broken day's seed and first break go to standard error.
#include "tests/support/peerday.cpp"
#include "tests/support/peerday.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint64 days = argc > 1 ? QByteArray(argv[1]).toULongLong() : 1000000;
    const quint64 first = argc > 2 ? QByteArray(argv[2]).toULongLong() : 1;
    const unsigned threads = qMax(1u, std::thread::hardware_concurrency());
    const bool list = qEnvironmentVariableIsSet("LUMO_PEERDAYS_LIST");
    std::array<std::atomic<int>, PeerDay::PropertyCount> broken {};
    std::atomic<int> anyBroken { 0 };
    std::atomic<quint64> next { first };
    std::array<quint64, PeerDay::PropertyCount> firstSeed {};
    std::mutex lock;
    QElapsedTimer watch;
    watch.start();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (;;) {
                const quint64 seed = next++;
                if (seed >= first + days)
                    return;
                const PeerDay::Result r = PeerDay::run(PeerDay::Day::generate(seed));
                if (r.ok())
                    continue;
                ++anyBroken;
                std::lock_guard<std::mutex> guard(lock);
                if (list)
                    fprintf(stderr, "seed %llu: %s\n", seed, qPrintable(r.first));
                for (int p = 0; p < PeerDay::PropertyCount; ++p)
                    if (r.broken[size_t(p)]) {
                        ++broken[size_t(p)];
                        if (firstSeed[size_t(p)] == 0 || seed < firstSeed[size_t(p)])
                            firstSeed[size_t(p)] = seed;
                    }
            }
        });
    for (std::thread& w : workers)
        w.join();
    printf("%llu days in %.1f s on %u threads\n", days, watch.elapsed() / 1000.0, threads);
    for (int p = 0; p < PeerDay::PropertyCount; ++p) {
        printf("%-36s %d\n", PeerDay::propertyName(PeerDay::Property(p)), broken[size_t(p)].load());
        if (firstSeed[size_t(p)]) {
            const PeerDay::Day cut
                = PeerDay::cutDown(PeerDay::Day::generate(firstSeed[size_t(p)]), PeerDay::Property(p));
            printf("  first: %s\n  %s\n", qPrintable(cut.text()), qPrintable(PeerDay::run(cut).first));
        }
    }
    printf("days with a property broken: %d\n", anyBroken.load());
    return 0;
}
