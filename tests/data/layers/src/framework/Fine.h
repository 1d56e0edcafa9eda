#include "framework/core/LogMgr.h"
#include "platform/core/Text.h"
