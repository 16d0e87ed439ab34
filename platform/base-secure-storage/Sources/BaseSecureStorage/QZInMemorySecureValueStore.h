#pragma once

#include <BaseSecureStorage/QZSecureValueStore.h>

#include <QHash>

#include <memory>

// A secure store in memory, for tests: it answers on a later turn of the event loop like the keychain, counts its
// calls, fails on request and can hold an operation until the test lets it go, so that overlapping awaits can be
// staged.
class QZInMemorySecureValueStore final : public QZSecureValueStore
{
public:
    enum class Operation { read, write, remove };

    QZInMemorySecureValueStore();
    ~QZInMemorySecureValueStore() override;

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QByteArray value, QString key) override;
    QCoro::Task<void> remove(QString key) override;

    // What the store holds, without counting a call.
    std::optional<QByteArray> value(const QString &key) const;
    void setValue(const QString &key, QByteArray value);

    int calls(Operation operation) const;
    // The next `count` calls of the operation fail with `error` (a negative count: every call until cleared).
    void failNext(Operation operation, QZSecureStorageError error, int count = 1);
    void clearFailures();
    // Calls of the operation wait until release(); held() tells how many wait now.
    void hold(Operation operation);
    void release(Operation operation);
    int held(Operation operation) const;

private:
    struct State;
    static QCoro::Task<void> enter(std::shared_ptr<State> state, Operation operation);

    std::shared_ptr<State> m_state;
};
