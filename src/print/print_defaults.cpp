#include "print/print_defaults.h"

void CreatePrintDefaults()
{
}

void ReleasePrintDefaults()
{
}
