// The publishing movie of the auto-publish windows. The program sets its labels and, when
// the author presses Publish, saves the book and hands it over as XML in the variable
// "AutoPublishData_XML". The movie reads the author's login from its own fields
// ("userEmail", "userPassword"). It keeps the book only in this page: nothing is logged,
// stored or sent from here.
(function () {
    "use strict";
    var labels = {
        txtDescription: "description", txtLogin: "login", txtEmail: "email-label",
        txtPassword: "password-label", txtPublish: "publish", txtCancel: "cancel"
    };
    var fields = {userEmail: "email", userPassword: "password"};
    var variables = {};

    function byId(id) { return document.getElementById(id); }

    function command(name) {
        location.href = "fscommand:" + encodeURIComponent(name);
    }

    // What the movie tells the author about the book it was handed.
    function showBook(xml) {
        var status = byId("status");
        var doc = new DOMParser().parseFromString(xml, "application/xml");
        if (!xml || doc.getElementsByTagName("parsererror").length > 0) {
            status.textContent = "The book could not be read.";
            status.setAttribute("data-state", "error");
            return;
        }
        var count = doc.getElementsByTagName("PAGECOUNT")[0];
        var title = doc.getElementsByTagName("TITLE")[0];
        status.textContent = (title ? title.textContent + ": " : "") +
            (count ? count.textContent : "0") + " pages ready to publish.";
        status.setAttribute("data-state", "ready");
    }

    window.SetVariable = function (name, value) {
        value = value === undefined || value === null ? "" : String(value);
        if (labels.hasOwnProperty(name)) {
            byId(labels[name]).textContent = value;
        } else if (fields.hasOwnProperty(name)) {
            byId(fields[name]).value = value;
        } else {
            variables[name] = value;
            if (name === "AutoPublishData_XML") showBook(value);
        }
    };

    window.GetVariable = function (name) {
        if (labels.hasOwnProperty(name)) return byId(labels[name]).textContent;
        if (fields.hasOwnProperty(name)) return byId(fields[name]).value;
        return variables.hasOwnProperty(name) ? variables[name] : "";
    };

    document.addEventListener("DOMContentLoaded", function () {
        byId("cancel").addEventListener("click", function () { command("exit"); });
        byId("form").addEventListener("submit", function (event) {
            event.preventDefault();
            command("publish");
        });
        document.documentElement.setAttribute("data-ready", "true");
    });
})();
