/*
 * Builds the suite the runner uses when its function argument is brastelMEX.
 */
#include "cases.h"

Suite brastelSuite()
{
    return Suite{"brastelMEX", "", {}};
}
