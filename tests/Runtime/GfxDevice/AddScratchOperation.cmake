# Writes a scratch copy of the device's operation list (SOURCE) to DESTINATION with one operation
# added as its first row: a SEND row the null device overrides and the recording device prints,
# so that every expansion of the list meets it.
file(READ "${SOURCE}" list)
set(head "#define ORVIX_GFX_DEVICE_OPERATIONS(X, ctx) \\\n")
set(row "    X(ctx, void, SetScratchValue, (int32_t value, bool flag), (value, flag), , BODY, OWN, PRINT(value, flag), SEND(10999, kNone, m_Serializing, (Copy<int32_t>, AsBool32))) \\\n")
string(FIND "${list}" "${head}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SOURCE} no longer starts its list with: ${head}")
endif()
string(REPLACE "${head}" "${head}${row}" list "${list}")
file(WRITE "${DESTINATION}.new" "${list}")
file(COPY_FILE "${DESTINATION}.new" "${DESTINATION}" ONLY_IF_DIFFERENT)
file(REMOVE "${DESTINATION}.new")
