#pragma once

#include <QByteArray>

namespace qcat {

// The key of a new catalogue: 13 characters from [A-Za-z0-9], drawn from the system's random
// source. It goes only into vestri.ini; nothing prints or logs it.
class CataloguePassword
{
public:
    static constexpr int Length = 13;

    [[nodiscard]] static QByteArray generate();
};

} // namespace qcat
