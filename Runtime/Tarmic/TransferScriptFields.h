// The transfer of a script object's serialized fields, one entry per transfer kind: a behaviour's
// transfer calls it after its engine fields, for the same kind.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ConvertingReadTransfer;
class RemapPPtrsTransfer;
class SwappedBinaryReadTransfer;
class TarmicScriptCache;
class TypeTreeTransfer;

// The class's list for the kind comes from the script cache when it keeps one (every kind but the
// swapped read), else it is built for this call. A null instance is described or read as if it
// held default values; nothing is stored then.
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
void TransferScriptFields(SwappedBinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
void TransferScriptFields(ConvertingReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
void TransferScriptFields(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
void TransferScriptFields(RemapPPtrsTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache);
