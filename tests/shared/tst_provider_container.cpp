/*
 * Checks that a container builds an object on the first read of its provider, returns the same one
 * afterwards, destroys objects in reverse order of creation, takes a replacement factory only
 * before the first read, and reports a cycle as an error. The leaf, middle and top factories read
 * one another through the container, so one read of top builds the whole chain. The last test
 * stands apart and covers the change signal of a state holder.
 */
#include "shared/di/provider_container.h"
#include "shared/di/state_holder.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Points at a vector local to the running test; while it is null, ~Service records nothing.
std::vector<std::string>* g_disposed = nullptr;

struct Service {
    explicit Service(std::string n) : name(std::move(n)) {}
    ~Service()
    {
        if (g_disposed)
            g_disposed->push_back(name);
    }
    std::string name;
};

const Provider<Service> leafProvider{"leaf", [](ProviderContainer&) { return std::make_unique<Service>("leaf"); }};
const Provider<Service> middleProvider{"middle", [](ProviderContainer& c) {
    c.read(leafProvider);
    return std::make_unique<Service>("middle");
}};
const Provider<Service> topProvider{"top", [](ProviderContainer& c) {
    c.read(middleProvider);
    return std::make_unique<Service>("top");
}};
// A namespace-scope const needs extern to be declared without a value, and cycleA's factory must
// name cycleB before its definition.
extern const Provider<Service> cycleB;
const Provider<Service> cycleA{"cycleA", [](ProviderContainer& c) {
    c.read(cycleB);
    return std::make_unique<Service>("a");
}};
const Provider<Service> cycleB{"cycleB", [](ProviderContainer& c) {
    c.read(cycleA);
    return std::make_unique<Service>("b");
}};

class Counter : public StateHolder<int> {
public:
    Counter() : StateHolder<int>(0) {}
    void set(int v) { setState(v); }
};

} // namespace

class TestProviderContainer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsOnceInReadOrderAndDisposesInReverse()
    {
        std::vector<std::string> disposed;
        g_disposed = &disposed;
        {
            // The inner scope destroys the container before disposed is compared; without it the
            // list would still be empty.
            ProviderContainer c;
            Service& top = c.read(topProvider);
            QCOMPARE(&c.read(topProvider), &top);
            QCOMPARE(c.creationOrder(), (std::vector<std::string>{"leaf", "middle", "top"}));
        }
        QCOMPARE(disposed, (std::vector<std::string>{"top", "middle", "leaf"}));
        g_disposed = nullptr;
    }

    void overrideReplacesFactoryBeforeFirstRead()
    {
        ProviderContainer c;
        c.overrideWith(leafProvider, [](ProviderContainer&) { return std::make_unique<Service>("fake"); });
        QCOMPARE(c.read(middleProvider).name, std::string("middle"));
        QCOMPARE(c.read(leafProvider).name, std::string("fake"));
        // Reading middle has already built leaf from the override, so a replacement now comes too
        // late and must throw.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 c.overrideWith(leafProvider, [](ProviderContainer&) { return std::make_unique<Service>("late"); }));
    }

    void cycleIsReportedNotRecursedForever()
    {
        ProviderContainer c;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, c.read(cycleA));
        // The failed read must leave no entry behind for cycleA.
        QVERIFY(!c.exists(cycleA));
    }

    void stateHolderNotifiesOnlyAChange()
    {
        Counter counter;
        QSignalSpy spy(&counter, &StateNotifier::changed);
        counter.set(1);
        // Equal to the current state, so the signal count stays at 1 until set(2).
        counter.set(1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(counter.state(), 1);
        counter.set(2);
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestProviderContainer)
#include "tst_provider_container.moc"
