#pragma once

#include <QByteArray>

namespace qdb {

// Somewhere a catalogue file's derived key may be kept between processes, so that each one
// opens the file with the raw key instead of paying the key derivation again. The engine binds
// every key to the file's salt and to the password it came from; the store keeps the binding
// and the key together and hands the key back only for the same binding. Both are secrets: a
// store keeps them where only the user can read them, and never logs or shows them.
class KeyStore
{
public:
    virtual ~KeyStore() = default;

    // The key kept under binding; empty when none is kept, or one for another binding.
    [[nodiscard]] virtual QByteArray load(const QByteArray &binding) = 0;
    // Keeps the key under binding in place of what was kept. A store that cannot keep it
    // safely keeps nothing; a failure is silent, as the key can always be derived again.
    virtual void save(const QByteArray &binding, const QByteArray &key) = 0;
};

} // namespace qdb
