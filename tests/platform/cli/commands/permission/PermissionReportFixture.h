#pragma once

// The fake project-management service scripted with the listings of one permission report: a user (or app) u1 of
// realm org1 with a direct permission (two pages), a role, a group (its own permission, the same role and a policy),
// and the realm's policy and plan. Output is not styled.

#include <string>
#include <vector>

#include "PermissionCommandsFixture.h"

namespace qev::test::permission {

inline const std::string USER = "zri:ostrel:account::org1:user/u1";
inline const std::string APP_ID = "zri:ostrel:account::org1:app/a1";
inline const std::string ROLE = "zri:ostrel:authorization::org1:role/reader";
inline const std::string GROUP = "zri:ostrel:authorization::org1:group/g1";
inline const std::string REALM_POLICY = "zri:ostrel:authorization::org1:policy/p1";
inline const std::string GROUP_POLICY = "zri:ostrel:authorization::org1:policy/gp";
inline const std::string PLAN = "zri:ostrel:authorization::org1:plan/q1";
inline const std::string PLAN_POLICY = "zri:ostrel:authorization::org1:policy/qp";

inline std::string perm(const std::string& id, const std::string& effect, const std::string& action,
                        const std::string& resource, const std::string& service) {
    std::string text = R"({"id":")" + id + R"(","action":")" + action + R"(","serviceId":")" + service + R"(")";
    if (!effect.empty()) text += R"(,"effect":")" + effect + R"(")";
    if (!resource.empty()) text += R"(,"resource":")" + resource + R"(")";
    return text + "}";
}
inline std::string items(const std::string& list, const std::string& token = "") {
    return R"({"items":[)" + list + "]" + (token.empty() ? "" : R"(,"pageToken":")" + token + R"(")") + "}";
}
inline std::string data(const std::string& list) {
    return R"({"data":[)" + list + "]}";
}
inline std::string zriItem(const std::string& zri) {
    return R"({"zri":")" + zri + R"("})";
}

class PermissionReportFixture : public PermissionCommandsFixture {
protected:
    void SetUp() override {
        PermissionCommandsFixture::SetUp();
        harness_.terminal(false);
    }

    // The realm of org1 in the run's partition.
    std::string realmName() {
        if (realm_.empty()) realm_ = "zri:" + harness_.context()->getPartition() + ":account::org1:realm/org1";
        return realm_;
    }
    std::string realmPath(const std::string& realm) const { return PM + "/realms/" + segment(realm); }
    std::string memberPath(const std::string& realm, const std::string& member) const {
        return realmPath(realm) + "/members/" + segment(member);
    }
    void on(const std::string& path, const std::string& body, int status = 200) {
        platform().on("GET", path, support::Reply::json(body, status));
    }
    std::string realm_;

    // The realm's policy (one deny permission without resource) and plan (one policy with one permission).
    void scriptRealm(const std::string& realm) {
        const std::string base = realmPath(realm);
        on(base + "/policies", items(zriItem(REALM_POLICY)));
        on(base + "/policies/" + segment(REALM_POLICY) + "/permissions",
           items(perm("p-3", "deny", "manage", "", "svc-acct")));
        on(base + "/plans", items(zriItem(PLAN)));
        on(base + "/plans/" + segment(PLAN) + "/policies", items(zriItem(PLAN_POLICY)));
        on(base + "/plans/" + segment(PLAN) + "/policies/" + segment(PLAN_POLICY) + "/permissions",
           items(perm("p-4", "allow", "use", "zri:ostrel:data:::cat-d", "svc-x")));
    }
    // The role's permission and the group's own permission, role and policy.
    void scriptRoleAndGroup() {
        on(PM + "/roles/" + segment(ROLE) + "/permissions",
           data(perm("p-2", "allow", "readResource", "zri:ostrel:data:::cat-b", "svc-data")));
        const std::string group = PM + "/groups/" + segment(GROUP);
        on(group + "/permissions", items(perm("p-5", "allow", "write", "zri:ostrel:data:::cat-e", "svc-data")));
        on(group + "/roles", data(zriItem(ROLE)));
        on(group + "/policies", items(zriItem(GROUP_POLICY)));
        on(group + "/policies/" + segment(GROUP_POLICY) + "/permissions",
           items(perm("p-6", "", "read", "zri:ostrel:data:::cat-f", "svc-y")));
    }
    // The member's own permissions (two pages), role and group.
    void scriptMember(const std::string& realm, const std::string& member) {
        const std::string base = memberPath(realm, member);
        platform().on("GET", base + "/permissions", [](const support::RecordedRequest& request) {
            if (request.query.find("pageToken=") == std::string::npos) {
                return support::Reply::json(items("", "t 2"));
            }
            return support::Reply::json(items(perm("p-1", "allow", "read", "zri:ostrel:data:::cat-a", "svc-data")));
        });
        on(base + "/roles", items(zriItem(ROLE)));
        on(base + "/groups", data(zriItem(GROUP)));
    }
};

}  // namespace qev::test::permission
