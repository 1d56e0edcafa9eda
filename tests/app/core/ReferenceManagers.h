#pragma once

#include "app/core/AggregatsMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"

namespace apptest {

// The class-level reference tables back to empty, for tests that fill them.
inline void clearReferenceManagers() {
    app::ServerDefMgr::setDefines(nullptr);
    app::TxtMgr::setText(nullptr);
    app::AggregatsMgr::setAggregats(nullptr);
    app::AggregatsMgr::setCapas(nullptr);
}

} // namespace apptest
