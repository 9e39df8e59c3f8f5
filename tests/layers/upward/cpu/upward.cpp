// A processor file that reaches up into the report: the layer check must name this edge.
#include "cpu/values.h"
#include "report/facts.h"
