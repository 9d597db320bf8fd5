// The score parameters (one row): pass and excellent lines in per cent of the
// full score, and whether posting a 0 marks a student absent ("1") or not ("0").
#include "frame/SchemaRegistry.h"

namespace {

const bool registered = frame::SchemaRegistry::add(
    {frame::TableDef("ac_para").col("para1", "int").col("para2", "int").col("para_absence", "varchar(1)")});

} // namespace
