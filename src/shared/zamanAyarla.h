#pragma once
// The period filter's old header name; the class lives in PeriodFilter.h.
#include "shared/PeriodFilter.h"
