/*
 * Turns recorded calls into JSON text with rapidjson's streaming writer; toJson and listToJson
 * both go through writeCall, so one call looks the same alone or inside a list.
 */
#include "platform/HostCall.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Tries each type of the variant in turn, so the last branch can only be a string and std::get
// cannot throw there.
void writeArg(Writer& w, const HostCall::Arg& arg) {
    if (const int* i = std::get_if<int>(&arg)) {
        w.Int(*i);
    } else if (const double* d = std::get_if<double>(&arg)) {
        w.Double(*d);
    } else if (const bool* b = std::get_if<bool>(&arg)) {
        w.Bool(*b);
    } else {
        const std::string& s = std::get<std::string>(arg);
        // The explicit length keeps a string with an embedded null byte whole.
        w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    }
}

void writeCall(Writer& w, const HostCall& call) {
    w.StartObject();
    w.Key("call");
    w.String(call.call.c_str(), static_cast<rapidjson::SizeType>(call.call.size()));
    w.Key("args");
    w.StartArray();
    for (const HostCall::Arg& arg : call.args) writeArg(w, arg);
    w.EndArray();
    w.EndObject();
}

}  // namespace

std::string HostCall::toJson() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    writeCall(w, *this);
    return buffer.GetString();
}

std::string HostCall::listToJson(const std::vector<HostCall>& calls) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartArray();
    for (const HostCall& call : calls) writeCall(w, call);
    w.EndArray();
    return buffer.GetString();
}
