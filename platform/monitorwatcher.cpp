#include "platform/monitorwatcher.h"
