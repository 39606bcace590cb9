#include "tndata.h"
