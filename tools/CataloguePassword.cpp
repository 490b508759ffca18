#include "tools/CataloguePassword.h"

#include <QRandomGenerator>

namespace qcat {

QByteArray CataloguePassword::generate()
{
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int AlphabetSize = sizeof(Alphabet) - 1;
    QByteArray password(Length, Qt::Uninitialized);
    for (char &c : password)
        c = Alphabet[QRandomGenerator::system()->bounded(AlphabetSize)];
    return password;
}

} // namespace qcat
