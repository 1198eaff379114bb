#include "support/fsfixture.h"
