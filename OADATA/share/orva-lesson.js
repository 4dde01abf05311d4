/*
 * ORVA interactive lesson: what every page of an exported lesson runs.
 *
 * Each page of the lesson folder is a template of its kind whose script block sets the
 * page's variables (title, toolbar, next, text, ...). This file defines what those blocks
 * name (the grades, the slider styles, FEEDBACK, MATCH, Item, Box, hotspot, jumphtml and
 * pophtml) and draws the page from them: ORVA.show("mc") after the block.
 *
 * The frames of a lesson talk to each other only by messages, so that the lesson works
 * from a web server and opened as files from a disk alike: a browser gives each file a
 * page of its own and lets no frame reach into another.
 *
 * Texts of the lesson pages are in TEXT below.
 */
(function (global) {
    'use strict';

    var TEXT = {
        contents: 'Contents',
        back: 'Back',
        next: 'Next',
        check: 'Check answer',
        hint: 'Hint',
        hintLabel: 'Hint {1}:',
        continueOn: 'Continue',
        close: 'Close',
        tryAgain: 'Try again',
        clear: 'Clear',
        done: 'Done',
        grades: {RIGHT: 'Right', WRONG: 'Wrong', MAYBE: 'Maybe', INFO: 'Information'},
        chooseFirst: 'Choose an answer first.',
        answerFirst: 'Type an answer first.',
        selectFirst: 'Click the words of your answer first.',
        placeAll: 'Place every item first.',
        notInLesson: 'This link leads to a page that is not part of the lesson.',
        cbsetWrong: 'Not all of your choices are right yet: read the notes beside them.',
        matchNone: '(none of these)',
        matchChoose: 'Choose...',
        modelAnswer: 'A good answer:',
        transcript: 'Transcript',
        slide: 'Slide {1} of {2}',
        previous: 'Previous',
        card: 'Card {1} of {2}',
        turn: 'Turn over',
        previousCard: 'Previous card',
        nextCard: 'Next card',
        hangmanWon: 'Well done: you found it.',
        hangmanLost: 'The answer was: {1}',
        nextPhrase: 'Next phrase',
        playAgain: 'Play again',
        hangmanHint: 'Hint: {1}',
        unsupported: 'This kind of page ({1}) cannot be shown in a web browser.',
        openLesson: 'Open the lesson from its start page to see its contents.',
        noContents: 'This lesson has no contents list.'
    };

    var GRADES = ['RIGHT', 'WRONG', 'MAYBE', 'INFO'];

    // ---- what the pages' script blocks name ----

    global.RIGHT = 'RIGHT';
    global.WRONG = 'WRONG';
    global.MAYBE = 'MAYBE';
    global.INFO = 'INFO';
    global.STYLE_DOLLAR = 'DOLLAR';
    global.STYLE_PERCENT = 'PERCENT';
    global.STYLE_NUMBER = 'NUMBER';
    global.STYLE_TEXT = 'TEXT';

    function FEEDBACK(text, grade, url) {
        this.text = text || '';
        this.grade = GRADES.indexOf(grade) >= 0 ? grade : 'INFO';
        this.url = url || '';
    }

    function MATCH(style, matches, text, grade, url) {
        this.style = style;
        this.matches = String(matches || '').split('\t');
        this.feedback = new FEEDBACK(text, grade, url);
    }

    // An item of a match list (text, index of its match or -1) or of a drag board (text,
    // place in order or -1, box).
    function Item(text, a, b) {
        this.text = text || '';
        this.a = a;
        this.b = b;
    }

    function Box(text) {
        this.text = text || '';
    }

    function hotspot(left, top, right, bottom, url, isPopup, grade) {
        this.left = left;
        this.top = top;
        this.right = right;
        this.bottom = bottom;
        this.url = url;
        this.isPopup = !!isPopup;
        this.grade = grade || '';
    }

    global.FEEDBACK = FEEDBACK;
    global.MATCH = MATCH;
    global.Item = Item;
    global.Box = Box;
    global.hotspot = hotspot;

    // ---- small helpers ----

    function format(text) {
        var args = arguments;
        return String(text).replace(/\{(\d)\}/g, function (all, n) { return String(args[+n]); });
    }

    function make(tag, className, text) {
        var element = document.createElement(tag);
        if (className) element.className = className;
        if (text !== undefined && text !== null) element.textContent = text;
        return element;
    }

    function button(parent, id, caption, action) {
        var b = make('button', '', caption);
        b.type = 'button';
        if (id) b.id = id;
        b.addEventListener('click', action);
        parent.appendChild(b);
        return b;
    }

    // A page's variables come from an object: the window for a page of the HTML lesson,
    // whose script block sets them as globals, or what a player made of its own data.
    function valueIn(values, name, fallback) {
        return typeof values[name] === 'undefined' ? fallback : values[name];
    }

    function listIn(values, name) {
        var v = valueIn(values, name, []);
        return v && typeof v === 'object' && typeof v.length === 'number' ? Array.prototype.slice.call(v) : [];
    }

    // A list of numbers written as "new Array(n)" with one element reads as n empty
    // slots: with one element expected, that n is the element.
    function numbersIn(values, name, count) {
        var v = valueIn(values, name, []);
        if (!v || typeof v.length !== 'number') return [];
        if (count === 1 && v.length !== 1 || count === 1 && !(0 in v)) return [v.length];
        return Array.prototype.slice.call(v).map(Number);
    }

    function shuffled(array) {
        var copy = array.slice();
        for (var i = copy.length - 1; i > 0; i--) {
            var j = Math.floor(Math.random() * (i + 1));
            var t = copy[i];
            copy[i] = copy[j];
            copy[j] = t;
        }
        return copy;
    }

    // A plain field of the book: shown as exactly its text, never read as markup.
    function asText(v) {
        return v === undefined || v === null ? '' : String(v);
    }

    // A plain field as the text of a new element.
    function textOf(tag, className, v) {
        return make(tag, className, asText(v));
    }

    var shareFolder = (function () {
        var script = document.currentScript;
        var src = script ? script.src : '';
        return src ? src.replace(/[^\/]*$/, '') : '../share/';
    })();

    // ---- links ----

    var LESSON_URL = /^(contents\.htm(\?(p_\d{3,}|\d+))?|p_\d{3,}\.htm)$/;

    function isLessonURL(url) {
        return typeof url === 'string' && LESSON_URL.test(url) && url !== 'p_000.htm';
    }

    function inPopup() {
        return global.parent !== global && global.name === 'orva-popup';
    }

    // The page of the HTML lesson this window shows, which says what a link could not do.
    var lessonPage = null;

    function tell(message) {
        if (lessonPage) lessonPage.tell(message);
    }

    function jumphtml(url) {
        if (!isLessonURL(url)) {
            tell(TEXT.notInLesson);
            return;
        }
        if (inPopup()) {
            global.parent.postMessage({orva: 'jump', url: url}, '*');
            return;
        }
        global.location.href = url;
    }

    function pophtml(url) {
        if (!isLessonURL(url)) {
            tell(TEXT.notInLesson);
            return;
        }
        if (inPopup()) {
            global.location.href = url;
            return;
        }
        openPopup(url);
    }

    global.jumphtml = jumphtml;
    global.pophtml = pophtml;

    var popupFrame = null;

    function openPopup(url) {
        var cover = document.getElementById('orva-popup');
        if (!cover) {
            cover = make('div', 'orva-popup-cover');
            cover.id = 'orva-popup';
            var box = make('div', 'orva-popup-box');
            popupFrame = document.createElement('iframe');
            popupFrame.name = 'orva-popup';
            popupFrame.title = 'Pop-up';
            box.appendChild(popupFrame);
            cover.appendChild(box);
            cover.addEventListener('click', function (event) {
                if (event.target === cover) closePopup();
            });
            document.body.appendChild(cover);
        }
        cover.hidden = false;
        popupFrame.src = url;
        document.documentElement.setAttribute('data-popup', url);
    }

    function closePopup() {
        var cover = document.getElementById('orva-popup');
        if (!cover) return;
        cover.hidden = true;
        popupFrame.src = 'about:blank';
        document.documentElement.removeAttribute('data-popup');
    }

    global.addEventListener('message', function (event) {
        var data = event.data;
        if (!popupFrame || event.source !== popupFrame.contentWindow || !data || typeof data !== 'object') return;
        if (data.orva === 'close') closePopup();
        if (data.orva === 'jump' && isLessonURL(data.url)) {
            closePopup();
            jumphtml(data.url);
        }
    });

    global.addEventListener('keydown', function (event) {
        if (event.key === 'Escape') {
            if (document.getElementById('orva-popup') && !document.getElementById('orva-popup').hidden) {
                closePopup();
            } else if (inPopup()) {
                global.parent.postMessage({orva: 'close'}, '*');
            }
        }
    });

    // A link of a call this lesson makes ("javascript:jumphtml('p_003.htm')").
    function linkCall(href) {
        var m = /^javascript:\s*(jumphtml|pophtml)\(\s*(['"])([^'"]*)\2\s*\)\s*;?$/i.exec(String(href || '').trim());
        return m ? {call: m[1].toLowerCase(), url: m[3]} : null;
    }

    // What a page of the HTML lesson asks of the lesson: its variables are the window's
    // globals, and its links are the lesson's page addresses.
    var LESSON_HOST = {
        values: global,
        chrome: true,
        link: linkCall,
        canGo: isLessonURL,
        jump: jumphtml,
        popup: pophtml,
        contents: function () { jumphtml('contents.htm'); },
        back: function () { global.history.back(); },
        canBack: function () { return global.history.length >= 2; },
        // A pop-up page closes its frame over the page, or goes back when opened alone.
        close: function () {
            if (inPopup()) global.parent.postMessage({orva: 'close'}, '*');
            else if (global.history.length > 1) global.history.back();
        },
        media: function (address) { return address; }
    };

    // ---- the author's page HTML ----

    // The author's markup is read into a document of its own, where nothing loads and
    // nothing runs, and only what is listed here is copied into the page: formatting,
    // tables, lists, pictures, links, sound and video. Any other element keeps its text
    // alone; those below lose their text too.
    var HTML_NS = 'http://www.w3.org/1999/xhtml';
    var DROPPED = nameSet('script style template noscript noembed noframes title xmp plaintext ' +
                        'object embed applet frame frameset head meta link base param');
    var GLOBAL_ATTRIBUTES = 'align valign bgcolor class dir id lang style title';
    var ALLOWED = {};
    [
        ['a', 'href name target'], ['abbr'], ['acronym'], ['address'], ['article'], ['aside'],
        ['audio', 'src controls loop muted preload'], ['b'], ['bdi'], ['bdo'], ['big'],
        ['blockquote'], ['br', 'clear'], ['caption'], ['center'], ['cite'], ['code'],
        ['col', 'span width'], ['colgroup', 'span width'], ['dd'], ['del'], ['details', 'open'],
        ['dfn'], ['div'], ['dl'], ['dt'], ['em'], ['figcaption'], ['figure'],
        ['font', 'color face size'], ['footer'], ['h1'], ['h2'], ['h3'], ['h4'], ['h5'], ['h6'],
        ['header'], ['hr', 'noshade size width'], ['i'],
        ['iframe', 'src width height allowfullscreen frameborder'],
        ['img', 'src alt width height border hspace vspace'], ['ins'], ['kbd'],
        ['li', 'type value'], ['mark'], ['ol', 'type start reversed'], ['p'], ['pre'], ['q'],
        ['s'], ['samp'], ['section'], ['small'], ['source', 'src type'], ['span'], ['strike'],
        ['strong'], ['sub'], ['summary'], ['sup'],
        ['table', 'border cellpadding cellspacing width frame rules summary'], ['tbody'],
        ['td', 'colspan rowspan width height nowrap scope headers abbr'], ['tfoot'],
        ['th', 'colspan rowspan width height nowrap scope headers abbr'], ['thead'], ['tr'],
        ['tt'], ['u'], ['ul', 'type'], ['var'],
        ['video', 'src controls loop muted preload poster width height'], ['wbr']
    ].forEach(function (entry) {
        ALLOWED[entry[0]] = nameSet(GLOBAL_ATTRIBUTES + ' ' + (entry[1] || ''));
    });
    // Which addresses each attribute may hold.
    var ADDRESS_KINDS = {
        link: {http: true, https: true, mailto: true},
        picture: {http: true, https: true, data: 'image/'},
        media: {http: true, https: true},
        frame: {http: true, https: true}
    };
    // The author's ids and names are kept apart from the names this script reads.
    var OWN_NAME = 'orva-user-';

    function nameSet(list) {
        var set = {};
        list.split(/\s+/).forEach(function (w) { if (w) set[w] = true; });
        return set;
    }

    // The address as a browser reads it, when it is of a kind allowed: a relative path,
    // "#...", or one of the kind's schemes; else null.
    function allowedAddress(raw, kind) {
        var v = String(raw).replace(/[\t\n\r]/g, '').replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '');
        if (v === '') return null; // a medium the lesson left out: nothing to ask for
        if (/^[\\\/]{2}/.test(v)) return null; // another host, also as a file path
        var scheme = /^([a-z][a-z0-9+.\-]*):/i.exec(v);
        if (!scheme) {
            if (kind === 'frame') return null;
            return v.charAt(0) === '#' && v.length > 1 ? '#' + OWN_NAME + v.slice(1) : v;
        }
        var name = scheme[1].toLowerCase();
        // "http:media/page.htm" is a path of the lesson's own site: a web address names its host.
        if ((name === 'http' || name === 'https') && !/^[a-z]+:[\\\/]{2}[^\\\/]/i.test(v)) return null;
        var allowed = ADDRESS_KINDS[kind][name];
        if (allowed === true) return v;
        if (typeof allowed === 'string' && v.slice(scheme[0].length).toLowerCase().indexOf(allowed) === 0) return v;
        return null;
    }

    function ownSite(address) {
        try {
            return new URL(address, global.location.href).origin === global.location.origin;
        } catch (e) {
            return true;
        }
    }

    function addressKind(tag, name) {
        if (name === 'href') return 'link';
        if (name === 'poster' || (name === 'src' && tag === 'img')) return 'picture';
        if (name === 'src') return tag === 'iframe' ? 'frame' : 'media';
        return '';
    }

    // A style of the book's text without what would fetch a file or an address: url(),
    // image-set() and their like, and variables, which could carry them. The browser's own
    // reading of the style decides, so escapes and comments hide nothing.
    var FETCHING = /url\(|image-set\(|image\(|var\(|attr\(|expression\(/i;
    function safeStyle(text) {
        var style = document.createElement('span').style;
        style.cssText = text;
        for (var i = style.length - 1; i >= 0; i--) {
            var property = style[i];
            if (property.indexOf('--') === 0 || FETCHING.test(style.getPropertyValue(property))) {
                style.removeProperty(property);
            }
        }
        return FETCHING.test(style.cssText) ? '' : style.cssText;
    }

    // An allowed attribute's value as the page gets it, or null to leave it out. A file
    // the text names is found where the host keeps the lesson's media.
    function attributeValue(tag, name, v, host) {
        if (name === 'id' || name === 'name') return OWN_NAME + v;
        if (name === 'class') {
            return v.split(/\s+/).filter(function (c) { return c && c.indexOf('orva-') !== 0; }).join(' ');
        }
        if (name === 'style') {
            var style = safeStyle(v);
            return style ? style : null;
        }
        var kind = addressKind(tag, name);
        if (!kind) return v;
        var address = allowedAddress(v, kind);
        if (address === null || kind === 'link' || /^(#|[a-z][a-z0-9+.\-]*:)/i.test(address)) return address;
        return host.media(address) || null;
    }

    function copyAttributes(from, to, allowed, host) {
        var tag = to.localName;
        for (var k = 0; k < from.attributes.length; k++) {
            var name = from.attributes[k].name.toLowerCase();
            if (!allowed[name]) continue;
            var v = attributeValue(tag, name, from.attributes[k].value, host);
            if (v !== null) to.setAttribute(name, v);
        }
    }

    // A link the lesson follows itself (in the HTML lesson a call of its jumphtml or
    // pophtml) stays such a call; any other script address was already refused.
    function finishLink(from, to, host) {
        var call = host.link(from.getAttribute('href'));
        if (call) {
            to.setAttribute('href', '#');
            to.setAttribute('data-orva-call', call.call);
            to.setAttribute('data-orva-url', call.url);
        }
        if (to.hasAttribute('target')) to.setAttribute('rel', 'noopener noreferrer');
    }

    function copyElement(node, parent, host) {
        var tag = node.localName;
        if (DROPPED[tag]) return;
        var allowed = node.namespaceURI === HTML_NS && ALLOWED.hasOwnProperty(tag) ? ALLOWED[tag] : null;
        if (!allowed) return copyChildren(node, parent, host);
        var element = document.createElement(tag);
        copyAttributes(node, element, allowed, host);
        if (tag === 'a') finishLink(node, element, host);
        if (tag === 'iframe') {
            // Only a web page, in a sandbox of its own that cannot lead the lesson away. A
            // page of the lesson's own site runs as a stranger to it: with its origin it
            // could rewrite the lesson.
            if (!element.hasAttribute('src')) return;
            element.setAttribute('sandbox', ownSite(element.getAttribute('src')) ? 'allow-scripts' :
                                 'allow-scripts allow-same-origin');
            element.setAttribute('referrerpolicy', 'no-referrer');
        } else {
            copyChildren(node, element, host);
        }
        parent.appendChild(element);
    }

    function copyChildren(from, parent, host) {
        for (var node = from.firstChild; node; node = node.nextSibling) {
            if (node.nodeType === 3) parent.appendChild(document.createTextNode(node.nodeValue));
            else if (node.nodeType === 1) copyElement(node, parent, host);
        }
    }

    // Markup read where nothing loads and nothing runs.
    function inert(html) {
        return new DOMParser().parseFromString('<!DOCTYPE html><body>' + asText(html), 'text/html');
    }


    // ---- the page ----

    // One page drawn into root from the host's values. A host that keeps its own title and
    // navigation (chrome false) gets neither the page's title nor its toolbar.
    function Page(kind, root, host) {
        this.kind = kind;
        this.host = host;
        this.values = host.values;
        this.root = root;
        this.root.textContent = '';
        this.root.className = 'orva-lesson orva-kind-' + kind;
        this.root.setAttribute('data-page-kind', kind);
        this.title = String(this.value('title', ''));
        this.next = String(this.value('next', ''));
        this.messageArea = make('p', 'orva-message');
        this.messageArea.id = 'orva-message';
        this.messageArea.hidden = true;
        this.messageArea.setAttribute('role', 'status');
    }

    Page.prototype.value = function (name, fallback) {
        return valueIn(this.values, name, fallback);
    };

    Page.prototype.list = function (name) {
        return listIn(this.values, name);
    };

    Page.prototype.numbers = function (name, count) {
        return numbersIn(this.values, name, count);
    };

    Page.prototype.tell = function (message) {
        this.messageArea.textContent = message;
        this.messageArea.hidden = !message;
    };

    // The page's own text: its links go where the host says, and it runs no script.
    Page.prototype.rich = function (element, html) {
        var self = this;
        element.textContent = '';
        copyChildren(inert(html).body, element, this.host);
        Array.prototype.forEach.call(element.querySelectorAll('a[data-orva-call]'), function (link) {
            link.addEventListener('click', function (event) {
                event.preventDefault();
                self.follow({call: link.getAttribute('data-orva-call'), url: link.getAttribute('data-orva-url')});
            });
        });
        return element;
    };

    Page.prototype.canGo = function (url) {
        return this.host.canGo(url);
    };

    Page.prototype.jump = function (url) {
        if (this.canGo(url)) this.host.jump(url); else this.tell(TEXT.notInLesson);
    };

    Page.prototype.popup = function (url) {
        if (this.canGo(url)) this.host.popup(url); else this.tell(TEXT.notInLesson);
    };

    Page.prototype.follow = function (call) {
        if (call.call === 'pophtml') this.popup(call.url);
        else if (call.call === 'jumphtml') this.jump(call.url);
        else if (this.host.follow) this.host.follow(call);
    };

    Page.prototype.toolbar = function () {
        var self = this;
        var host = this.host;
        var bar = make('nav', 'orva-toolbar');
        bar.setAttribute('aria-label', 'Lesson');
        var entries = this.list('toolbar');
        var mode = String(entries[0] || '').toUpperCase();
        if (mode !== 'CLEAR') {
            button(bar, 'orva-contents', TEXT.contents, function () { host.contents(); });
            var back = button(bar, 'orva-back', TEXT.back, function () { host.back(); });
            back.disabled = !host.canBack();
            this.nextButton = button(bar, 'orva-next', TEXT.next, function () { self.goNext(); });
            this.nextButton.disabled = !this.canGo(this.next);
        }
        for (var i = 1; i + 1 < entries.length; i += 2) {
            (function (caption, action) {
                var call = host.link(action);
                var url = call ? call.url : String(action || '');
                var b = button(bar, '', asText(caption), function () {
                    self.follow(call || {call: 'jumphtml', url: url});
                });
                b.className = 'orva-custom';
                b.disabled = !self.canGo(url);
            })(entries[i], entries[i + 1]);
        }
        if (bar.childNodes.length) this.root.appendChild(bar);
    };

    Page.prototype.goNext = function () {
        if (this.canGo(this.next)) this.jump(this.next);
    };

    Page.prototype.start = function (withToolbar) {
        if (!this.host.chrome) return;
        if (withToolbar !== false) this.toolbar();
        this.root.appendChild(make('h1', 'orva-title', this.title));
    };

    Page.prototype.text = function (html, parent) {
        var box = this.rich(make('div', 'orva-text'), html);
        (parent || this.root).appendChild(box);
        return box;
    };

    Page.prototype.actions = function () {
        if (!this.actionRow) {
            this.actionRow = make('div', 'orva-actions');
            this.root.appendChild(this.actionRow);
        }
        return this.actionRow;
    };

    Page.prototype.checkButton = function (caption, action) {
        var b = button(this.actions(), 'orva-check', caption || TEXT.check, action);
        b.className = 'orva-check';
        return b;
    };

    // Hints appear one by one, each press of Hint showing the next.
    Page.prototype.hints = function () {
        var hints = this.list('hints');
        var self = this;
        if (!hints.length) return;
        var shown = 0;
        var area = make('div', 'orva-hints');
        area.id = 'orva-hints';
        var b = button(this.actions(), 'orva-hint', TEXT.hint, function () {
            if (shown >= hints.length) return;
            var hint = make('div', 'orva-hint');
            hint.appendChild(make('span', 'orva-hint-label', format(TEXT.hintLabel, shown + 1)));
            self.rich(hint.appendChild(make('div')), hints[shown]);
            area.appendChild(hint);
            shown++;
            b.disabled = shown >= hints.length;
        });
        this.hintArea = area;
    };

    Page.prototype.feedbackPanel = function () {
        if (!this.panel) {
            var self = this;
            var panel = make('div', 'orva-feedback');
            panel.id = 'orva-feedback';
            panel.hidden = true;
            panel.setAttribute('role', 'status');
            this.panelIcon = make('img', 'orva-feedback-icon');
            this.panelIcon.alt = '';
            panel.appendChild(this.panelIcon);
            var body = panel.appendChild(make('div', 'orva-feedback-body'));
            this.panelGrade = body.appendChild(make('div', 'orva-feedback-grade'));
            this.panelText = body.appendChild(make('div', 'orva-feedback-text'));
            var row = body.appendChild(make('div', 'orva-actions'));
            this.continueButton = button(row, 'orva-continue', TEXT.continueOn, function () {
                self.continueOn();
            });
            this.panel = panel;
        }
        return this.panel;
    };

    // Shows a FEEDBACK: its grade, its text and Continue. Continue goes to the feedback's
    // page; a right answer without a page of its own goes on to the next page; otherwise
    // the student tries again.
    Page.prototype.feedback = function (fb, extra) {
        var panel = this.feedbackPanel();
        var grade = GRADES.indexOf(fb.grade) >= 0 ? fb.grade : 'INFO';
        panel.className = 'orva-feedback orva-' + grade.toLowerCase();
        this.panelIcon.src = shareFolder + 'grade-' + grade.toLowerCase() + '.svg';
        this.panelGrade.textContent = TEXT.grades[grade];
        this.rich(this.panelText, fb.text || '');
        if (extra) this.panelText.appendChild(extra);
        this.shown = fb;
        var goesOn = this.canGo(fb.url) || (grade === 'RIGHT' && this.canGo(this.next));
        this.continueButton.textContent = goesOn ? TEXT.continueOn : (grade === 'WRONG' ? TEXT.tryAgain : TEXT.close);
        panel.hidden = false;
        panel.setAttribute('data-grade', grade);
        if (this.host.graded) this.host.graded(grade);
        this.tell('');
        if (panel.scrollIntoView) panel.scrollIntoView({block: 'nearest'});
    };

    Page.prototype.continueOn = function () {
        var fb = this.shown;
        this.panel.hidden = true;
        if (!fb) return;
        if (this.canGo(fb.url)) this.jump(fb.url);
        else if (fb.grade === 'RIGHT') this.goNext();
    };

    Page.prototype.finish = function () {
        if (this.actionRow) this.root.appendChild(this.actionRow);
        this.root.appendChild(this.messageArea);
        if (this.hintArea) this.root.appendChild(this.hintArea);
        this.root.appendChild(this.feedbackPanel());
        this.root.setAttribute('data-ready', 'true');
        document.documentElement.setAttribute('data-ready', 'true');
    };

    // ---- pictures and media ----

    // "name width=W height=H" as the page writes a picture.
    function picture(page, source, description, spots) {
        var parts = /^(\S+)(?:\s+width=(\d+)\s+height=(\d+))?/i.exec(String(source || '').trim());
        if (!parts) return null;
        var frame = make('div', 'orva-picture');
        var img = make('img');
        img.src = parts[1];
        img.alt = asText(description);
        var width = +parts[2] || 0;
        var height = +parts[3] || 0;
        if (width && height) {
            img.width = width;
            img.height = height;
        }
        frame.appendChild(img);
        function place() {
            var w = width || img.naturalWidth;
            var h = height || img.naturalHeight;
            if (!w || !h) return;
            (spots || []).forEach(function (spot, i) {
                var link = make('a', 'orva-hotspot');
                link.href = '#';
                link.id = 'orva-hotspot-' + (i + 1);
                link.title = spot.grade ? (TEXT.grades[String(spot.grade).toUpperCase()] || spot.grade) : '';
                link.setAttribute('aria-label', link.title || ('Spot ' + (i + 1)));
                link.style.left = (100 * spot.left / w) + '%';
                link.style.top = (100 * spot.top / h) + '%';
                link.style.width = (100 * Math.max(1, spot.right - spot.left) / w) + '%';
                link.style.height = (100 * Math.max(1, spot.bottom - spot.top) / h) + '%';
                link.addEventListener('click', function (event) {
                    event.preventDefault();
                    if (spot.isPopup) page.popup(spot.url); else page.jump(spot.url);
                });
                frame.appendChild(link);
            });
        }
        if (width && height) place(); else img.addEventListener('load', place);
        return frame;
    }

    function mediaBox(orientation) {
        var where = String(orientation || '').toUpperCase();
        var box = make('div', 'orva-media');
        if (where === 'LEFT') box.className += ' orva-media-left';
        if (where === 'RIGHT') box.className += ' orva-media-right';
        return box;
    }

    // Media load only when played.
    function player(tag, src) {
        var element = make(tag);
        element.controls = true;
        element.preload = 'none';
        element.src = src;
        element.className = 'orva-' + tag;
        return element;
    }

    function slideShow(slides) {
        var box = make('div', 'orva-slides');
        var img = box.appendChild(make('img'));
        img.alt = '';
        var nav = box.appendChild(make('div', 'orva-slide-nav'));
        var at = 0;
        var previous = button(nav, 'orva-slide-previous', TEXT.previous, function () { showSlide(at - 1); });
        var count = nav.appendChild(make('span', 'orva-caption'));
        var next = button(nav, 'orva-slide-next', TEXT.next, function () { showSlide(at + 1); });
        function showSlide(n) {
            at = Math.max(0, Math.min(slides.length - 1, n));
            img.src = slides[at];
            count.textContent = format(TEXT.slide, at + 1, slides.length);
            previous.disabled = at === 0;
            next.disabled = at === slides.length - 1;
        }
        showSlide(0);
        return box;
    }

    // ---- the kinds of page ----

    var kinds = {};

    kinds.bookpage = function (page) {
        page.start();
        var where = String(page.value('orientation', '')).toUpperCase();
        var media = mediaBox(where);
        var pictureFrame = picture(page, page.value('picture', ''), page.value('adadescription', ''), page.list('hotspots'));
        if (pictureFrame) media.appendChild(pictureFrame);
        var slides = page.list('slides').filter(function (slide) { return String(slide) !== ''; });
        if (slides.length) media.appendChild(slideShow(slides));
        if (page.value('video', '')) media.appendChild(player('video', page.value('video', '')));
        if (page.value('sound', '')) {
            media.appendChild(player('audio', page.value('sound', '')));
            if (page.value('transcript', '')) {
                var details = media.appendChild(make('details', 'orva-transcript'));
                details.appendChild(make('summary', '', TEXT.transcript));
                details.appendChild(textOf('div', '', page.value('transcript', '')));
            }
        }
        var hasMedia = media.childNodes.length > 0;
        if (hasMedia && where !== 'BOTTOM') page.root.appendChild(media);
        page.text(page.value('text', ''));
        if (hasMedia && where === 'BOTTOM') page.root.appendChild(media);
        page.root.appendChild(make('div', 'orva-clear'));
        page.finish();
    };

    kinds.rp = function (page) {
        page.start();
        var where = String(page.value('orientation', '')).toUpperCase();
        var media = mediaBox(where);
        if (page.value('video', '')) media.appendChild(player('video', page.value('video', '')));
        if (where !== 'BOTTOM') page.root.appendChild(media);
        page.text(page.value('text', ''));
        if (where === 'BOTTOM') page.root.appendChild(media);
        page.root.appendChild(make('div', 'orva-clear'));
        page.finish();
    };

    kinds.popup = function (page) {
        if (page.host.chrome) document.body.className += ' orva-popup-page';
        page.start(false);
        var grade = String(page.value('style', 'INFO'));
        page.feedback(new FEEDBACK(page.value('text', ''), grade, ''));
        page.continueButton.textContent = TEXT.close;
        page.continueButton.id = 'orva-close';
        page.continueOn = function () { page.host.close(); };
        page.finish();
    };

    kinds.unsup = function (page) {
        page.start();
        page.text(page.value('ques', page.value('text', '')));
        var kind = String(page.value('pagetype', ''));
        if (kind) page.root.appendChild(make('p', 'orva-message', format(TEXT.unsupported, kind)));
        page.finish();
    };

    // Multiple choice: buttons, a list of answers, or buttons for each statement.
    kinds.mc = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var buttons = page.list('buttons');
        var details = page.list('details');
        var feedback = page.list('feedback');
        if (page.value('justbuttons', false)) {
            var row = page.root.appendChild(make('div', 'orva-buttons'));
            buttons.forEach(function (caption, b) {
                var choice = button(row, 'orva-choice-' + (b + 1), asText(caption), function () {
                    if (feedback[b]) page.feedback(feedback[b]);
                });
                choice.className = 'orva-choice';
            });
        } else if (page.value('multiplebuttons', false)) {
            var perRow = details.length ? Math.round(feedback.length / details.length) : 0;
            var table = page.root.appendChild(make('table', 'orva-grid'));
            details.forEach(function (detail, d) {
                var tr = table.insertRow();
                page.rich(tr.insertCell(), detail);
                var cell = tr.insertCell();
                cell.className = 'orva-cell';
                buttons.forEach(function (caption, b) {
                    var choice = button(cell, 'orva-choice-' + (d + 1) + '-' + (b + 1), asText(caption), function () {
                        var fb = b < perRow ? feedback[d * perRow + b] : null;
                        tr.className = fb && fb.grade === 'RIGHT' ? 'orva-right-row' : (fb && fb.grade === 'WRONG' ? 'orva-wrong-row' : '');
                        if (fb) page.feedback(fb);
                    });
                    choice.className = 'orva-choice';
                });
            });
        } else {
            var choices = page.root.appendChild(make('ul', 'orva-choices'));
            details.forEach(function (detail, d) {
                var li = choices.appendChild(make('li'));
                var label = li.appendChild(make('label'));
                var input = label.appendChild(make('input'));
                input.type = 'radio';
                input.name = 'orva-choice';
                input.id = 'orva-choice-' + (d + 1);
                input.value = String(d);
                input.addEventListener('change', function () {
                    Array.prototype.forEach.call(choices.children, function (other) { other.className = ''; });
                    li.className = 'orva-chosen';
                });
                page.rich(label.appendChild(make('span')), detail);
            });
            page.checkButton(asText(buttons[0]).trim() ? asText(buttons[0]) : TEXT.check, function () {
                var chosen = choices.querySelector('input:checked');
                if (!chosen) return page.tell(TEXT.chooseFirst);
                var fb = feedback[+chosen.value];
                if (fb) page.feedback(fb);
            });
        }
        page.finish();
    };

    // Check boxes or radio buttons in a grid: the student's marks against the right ones.
    kinds.cb = function (page) {
        page.start();
        page.text(page.value('text', ''));
        var captions = page.list('caption');
        var questions = page.list('question');
        var columns = Math.max(1, captions.length);
        var expected = page.numbers('grade', questions.length * columns);
        var radio = !!page.value('radiostyle', false);
        var table = page.root.appendChild(make('table', 'orva-grid'));
        if (captions.length) {
            var head = table.createTHead().insertRow();
            head.appendChild(make('th'));
            captions.forEach(function (caption) { head.appendChild(textOf('th', '', caption)); });
        }
        var body = table.createTBody();
        var inputs = [];
        questions.forEach(function (question, d) {
            var tr = body.insertRow();
            page.rich(tr.insertCell(), question);
            for (var b = 0; b < columns; b++) {
                var cell = tr.insertCell();
                cell.className = 'orva-cell';
                var input = cell.appendChild(make('input'));
                input.type = radio ? 'radio' : 'checkbox';
                input.name = 'orva-row-' + (d + 1);
                input.id = 'orva-cell-' + (d + 1) + '-' + (b + 1);
                input.setAttribute('aria-label', asText(captions[b]) || ('Column ' + (b + 1)));
                inputs.push(input);
            }
        });
        page.checkButton(TEXT.check, function () {
            var allRight = true;
            questions.forEach(function (question, d) {
                var rowRight = true;
                for (var b = 0; b < columns; b++) {
                    var i = d * columns + b;
                    if (inputs[i].checked !== (expected[i] === 1)) rowRight = false;
                }
                body.rows[d].className = rowRight ? 'orva-right-row' : 'orva-wrong-row';
                allRight = allRight && rowRight;
            });
            page.feedback(allRight ? page.value('right', new FEEDBACK('', 'RIGHT', ''))
                                   : page.value('wrong', new FEEDBACK('', 'WRONG', '')));
        });
        page.hints();
        page.finish();
    };

    // A set of statements to check or leave: each has its own note for either.
    kinds.cbset = function (page) {
        page.start();
        page.text(page.value('text', ''));
        var questions = page.list('question');
        var ifChecked = page.list('feedbackIfChecked');
        var ifUnchecked = page.list('feedbackIfUnchecked');
        var must = page.numbers('mustcheck', questions.length);
        var table = page.root.appendChild(make('table', 'orva-grid'));
        var rows = questions.map(function (question, d) {
            var tr = table.insertRow();
            var cell = tr.insertCell();
            cell.className = 'orva-cell';
            var input = cell.appendChild(make('input'));
            input.type = 'checkbox';
            input.id = 'orva-check-' + (d + 1);
            var label = page.rich(tr.insertCell().appendChild(make('label')), question);
            label.htmlFor = input.id;
            var note = tr.insertCell();
            note.className = 'orva-row-note';
            return {tr: tr, input: input, note: note};
        });
        page.checkButton(TEXT.check, function () {
            var allRight = true;
            rows.forEach(function (row, d) {
                var right = row.input.checked === (must[d] === 1);
                row.tr.className = right ? 'orva-right-row' : 'orva-wrong-row';
                page.rich(row.note, row.input.checked ? ifChecked[d] : ifUnchecked[d]);
                allRight = allRight && right;
            });
            page.feedback(allRight ? new FEEDBACK(page.value('right', ''), 'RIGHT', page.value('rightpage', ''))
                                   : new FEEDBACK('<p>' + TEXT.cbsetWrong + '</p>', 'WRONG', ''));
        });
        page.finish();
    };

    // Each item on the left is matched with an entry on the right (or with none).
    kinds.mp = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var lefts = page.list('lefts');
        var rights = page.list('rights');
        var order = lefts.map(function (item, i) { return i; });
        if (page.value('shuffleleft', false)) order = shuffled(order);
        var offerNone = lefts.some(function (item) { return item.a < 0 || item.a >= rights.length; });
        var table = page.root.appendChild(make('table', 'orva-grid'));
        var rows = order.map(function (i) {
            var tr = table.insertRow();
            tr.insertCell().textContent = asText(lefts[i].text);
            var select = tr.insertCell().appendChild(make('select'));
            select.id = 'orva-match-' + (i + 1);
            select.appendChild(make('option', '', TEXT.matchChoose)).value = '';
            rights.forEach(function (right, r) {
                select.appendChild(textOf('option', '', right)).value = String(r);
            });
            if (offerNone) select.appendChild(make('option', '', TEXT.matchNone)).value = '-1';
            return {tr: tr, select: select, item: lefts[i]};
        });
        page.checkButton(TEXT.check, function () {
            if (rows.some(function (row) { return row.select.value === ''; })) return page.tell(TEXT.chooseFirst);
            var allRight = true;
            rows.forEach(function (row) {
                var wanted = row.item.a >= 0 && row.item.a < rights.length ? row.item.a : -1;
                var right = +row.select.value === wanted;
                row.tr.className = right ? 'orva-right-row' : 'orva-wrong-row';
                allRight = allRight && right;
            });
            page.feedback(allRight ? page.value('right', new FEEDBACK('', 'RIGHT', ''))
                                   : page.value('wrong', new FEEDBACK('', 'WRONG', '')));
        });
        page.hints();
        page.finish();
    };

    // Items dragged (or picked and placed with clicks or keys) from the first box into the
    // others, in order where the page asks for it.
    kinds.drag = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var boxes = page.list('boxes');
        var items = page.list('items');
        // Without categories every item belongs in the box of items in order, in the order
        // the page lists them.
        var inOrderBox = boxes.length === 2 && items.every(function (item) { return +item.b === 0; });
        var wantedBox = function (item, i) { return inOrderBox ? 1 : +item.b; };
        var wantedPlace = function (item, i) { return inOrderBox ? i : +item.a; };
        var board = page.root.appendChild(make('div', 'orva-board'));
        var picked = null;
        var boxElements = boxes.map(function (box, k) {
            var element = board.appendChild(make('div', 'orva-box' + (k === 0 ? ' orva-pool' : '')));
            element.id = 'orva-box-' + k;
            element.setAttribute('data-box', String(k));
            element.tabIndex = 0;
            element.appendChild(textOf('div', 'orva-box-label', box.text));
            element.addEventListener('click', function (event) {
                if (!picked) return;
                var before = event.target.closest('.orva-item');
                place(picked, element, before && before !== picked ? before : null);
            });
            element.addEventListener('keydown', function (event) {
                if ((event.key === 'Enter' || event.key === ' ') && picked && event.target === element) {
                    event.preventDefault();
                    place(picked, element, null);
                }
            });
            element.addEventListener('dragover', function (event) {
                event.preventDefault();
                element.classList.add('orva-target-hover');
            });
            element.addEventListener('dragleave', function () { element.classList.remove('orva-target-hover'); });
            element.addEventListener('drop', function (event) {
                event.preventDefault();
                element.classList.remove('orva-target-hover');
                var id = event.dataTransfer.getData('text/plain');
                var item = document.getElementById(id);
                var before = event.target.closest('.orva-item');
                if (item) place(item, element, before && before !== item ? before : null);
            });
            return element;
        });
        function pick(element) {
            if (picked) picked.classList.remove('orva-picked');
            picked = picked === element ? null : element;
            if (picked) picked.classList.add('orva-picked');
        }
        function place(item, box, before) {
            item.classList.remove('orva-picked', 'orva-misplaced');
            box.insertBefore(item, before);
            picked = null;
            page.panel.hidden = true;
        }
        var order = shuffled(items.map(function (item, i) { return i; }));
        order.forEach(function (i) {
            var element = make('div', 'orva-item');
            element.id = 'orva-item-' + (i + 1);
            element.setAttribute('data-item', String(i));
            element.draggable = true;
            element.tabIndex = 0;
            element.setAttribute('role', 'button');
            element.textContent = asText(items[i].text);
            element.addEventListener('click', function (event) {
                if (picked && picked !== element) return; // a click on an item places before it
                event.stopPropagation();
                pick(element);
            });
            element.addEventListener('keydown', function (event) {
                if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    event.stopPropagation();
                    pick(element);
                }
            });
            element.addEventListener('dragstart', function (event) {
                event.dataTransfer.setData('text/plain', element.id);
            });
            (boxElements[0] || board).appendChild(element);
        });
        page.feedbackPanel();
        page.checkButton(TEXT.check, function () {
            var allRight = true;
            boxElements.forEach(function (box, k) {
                var last = -1;
                Array.prototype.forEach.call(box.querySelectorAll('.orva-item'), function (element) {
                    var i = +element.getAttribute('data-item');
                    var item = items[i];
                    var right = wantedBox(item, i) === k;
                    var placeWanted = wantedPlace(item, i);
                    if (right && k > 0 && placeWanted >= 0) {
                        if (placeWanted < last) right = false;
                        last = Math.max(last, placeWanted);
                    }
                    element.classList.toggle('orva-misplaced', !right);
                    allRight = allRight && right;
                });
            });
            page.feedback(allRight ? page.value('right', new FEEDBACK('', 'RIGHT', ''))
                                   : page.value('wrong', new FEEDBACK('', 'WRONG', '')));
        });
        page.hints();
        page.finish();
    };

    // ---- text entry ----

    function words(text) {
        return String(text).toLowerCase().replace(/\s+/g, ' ').trim();
    }

    // Whether an answer meets a MATCH's rule, ignoring case and spacing.
    function matches(match, answer) {
        var said = words(answer);
        var phrases = match.matches.map(words).filter(function (p) { return p !== ''; });
        switch (match.style) {
        case 'MatchContainsAny':
            return phrases.some(function (p) { return said.indexOf(p) >= 0; });
        case 'MatchContainsAll':
            return phrases.length > 0 && phrases.every(function (p) { return said.indexOf(p) >= 0; });
        case 'MatchContainsAllInOrder':
            var from = 0;
            return phrases.length > 0 && phrases.every(function (p) {
                var at = said.indexOf(p, from);
                if (at < 0) return false;
                from = at + p.length;
                return true;
            });
        case 'MatchContainsNone':
            return phrases.every(function (p) { return said.indexOf(p) < 0; });
        default:
            return phrases.some(function (p) { return said === p; });
        }
    }

    kinds.sa = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var input = page.root.appendChild(make('input', 'orva-answer'));
        input.type = 'text';
        input.id = 'orva-answer';
        input.setAttribute('aria-label', 'Answer');
        var check = function () {
            if (!input.value.trim()) return page.tell(TEXT.answerFirst);
            var responses = page.list('response');
            for (var i = 0; i < responses.length; i++) {
                if (matches(responses[i], input.value)) return page.feedback(responses[i].feedback);
            }
            page.feedback(page.value('wrong', new FEEDBACK('', 'WRONG', '')));
        };
        input.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') check();
        });
        page.checkButton(TEXT.check, check);
        page.hints();
        page.finish();
    };

    kinds.essay = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var area = page.root.appendChild(make('textarea', 'orva-answer'));
        area.id = 'orva-answer';
        area.value = page.value('initialtext', '');
        area.setAttribute('aria-label', 'Answer');
        page.checkButton(TEXT.done, function () {
            var model = String(page.value('correcttext', ''));
            var extra = null;
            if (model.trim()) {
                extra = make('div');
                extra.appendChild(make('p', '', TEXT.modelAnswer));
                extra.appendChild(make('div', 'orva-model', model));
            }
            page.feedback(new FEEDBACK(page.value('feedback', ''), 'INFO', ''), extra);
        });
        page.finish();
    };

    function wordKey(word) {
        return word.toLowerCase().replace(/^[^\w\u00c0-\uffff]+|[^\w\u00c0-\uffff]+$/g, '');
    }

    // The student marks a passage by clicking its first and last word.
    kinds.teselect = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var shown = String(page.value('initialtext', '')).split(/\s+/).filter(function (w) { return w !== ''; });
        var wanted = String(page.value('correcttext', '')).split(/\s+/).map(wordKey).filter(function (w) { return w !== ''; });
        var before = +page.value('slackbefore', 0) || 0;
        var after = +page.value('slackafter', 0) || 0;
        var box = page.root.appendChild(make('div', 'orva-words'));
        var first = -1;
        var last = -1;
        var spans = shown.map(function (word, i) {
            var span = box.appendChild(make('span', 'orva-word', word));
            span.id = 'orva-word-' + (i + 1);
            span.tabIndex = 0;
            span.addEventListener('click', function () { choose(i); });
            span.addEventListener('keydown', function (event) {
                if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    choose(i);
                }
            });
            box.appendChild(document.createTextNode(' '));
            return span;
        });
        function mark() {
            spans.forEach(function (span, i) {
                span.classList.toggle('orva-selected', first >= 0 && i >= first && i <= last);
            });
        }
        function choose(i) {
            if (first < 0 || first !== last) {
                first = last = i;
            } else {
                first = Math.min(first, i);
                last = Math.max(last, i);
            }
            mark();
        }
        button(page.actions(), 'orva-clear', TEXT.clear, function () {
            first = last = -1;
            mark();
        });
        page.checkButton(TEXT.check, function () {
            if (first < 0) return page.tell(TEXT.selectFirst);
            var keys = shown.map(wordKey);
            var right = false;
            for (var s = 0; s + wanted.length <= keys.length && wanted.length; s++) {
                var here = wanted.every(function (w, k) { return keys[s + k] === w; });
                var end = s + wanted.length - 1;
                if (here && first <= s && last >= end && s - first <= before && last - end <= after) right = true;
            }
            page.feedback(right ? page.value('right', new FEEDBACK('', 'RIGHT', ''))
                                : page.value('wrong', new FEEDBACK('', 'WRONG', '')));
        });
        page.hints();
        page.finish();
    };

    // ---- sliders ----

    function sliderText(style, v, phrases) {
        if (style === 'TEXT') return asText(phrases[v - 1]);
        if (style === 'DOLLAR') return '$' + v.toLocaleString('en-US');
        if (style === 'PERCENT') return v + '%';
        return v.toLocaleString('en-US');
    }

    // The division a value falls in, as the program labels them: division i of n covers
    // min + (i - 1) / n of the span up to min + i / n of it.
    function division(v, min, max, n) {
        var span = max - min;
        for (var i = 1; i < n; i++) {
            if (v < Math.trunc(min + i / n * span)) return i;
        }
        return n;
    }

    kinds.sliders = function (page) {
        page.start();
        page.text(page.value('ques', ''));
        var style = String(page.value('style', 'DOLLAR'));
        var phrases = page.list('phrases');
        var textStyle = style === 'TEXT' && phrases.length > 0;
        var min = textStyle ? 1 : +page.value('MIN', 0) || 0;
        var max = textStyle ? phrases.length : +page.value('MAX', 100) || 0;
        if (max < min) max = min;
        var ranges = page.list('captions').map(function (caption, k) {
            var row = page.root.appendChild(make('div', 'orva-slider'));
            var label = row.appendChild(textOf('label', '', caption));
            var range = row.appendChild(make('input'));
            range.type = 'range';
            range.id = 'orva-slider-' + (k + 1);
            range.min = String(min);
            range.max = String(max);
            range.step = '1';
            range.value = String(Math.round((min + max) / 2));
            label.htmlFor = range.id;
            var shownValue = row.appendChild(make('output', 'orva-slider-value'));
            var update = function () { shownValue.textContent = sliderText(style, +range.value, phrases); };
            range.addEventListener('input', update);
            update();
            return range;
        });
        page.checkButton(TEXT.check, function () {
            var feedback = page.list('feedback');
            var fallback = page.value('defaultfeedback', new FEEDBACK('', 'INFO', ''));
            if (!ranges.length || !feedback.length) return page.feedback(fallback);
            var sum = 0;
            ranges.forEach(function (range) { sum += +range.value; });
            var v = Math.round(sum / ranges.length);
            var n = feedback.length;
            var i = textStyle ? Math.min(n, Math.floor((v - 1) * n / phrases.length) + 1) : division(v, min, max, n);
            var fb = feedback[i - 1];
            page.feedback(fb.text ? fb : new FEEDBACK(fallback.text, fb.grade, fb.url));
            page.panel.setAttribute('data-division', String(i));
        });
        page.hints();
        page.finish();
    };

    // ---- games ----

    kinds.flashcrd = function (page) {
        page.start();
        page.text(page.value('text', ''));
        var questions = page.list('questions');
        var answers = page.list('answers');
        if (!questions.length) return page.finish();
        var at = 0;
        var turned = false;
        var card = page.root.appendChild(make('div', 'orva-card'));
        card.id = 'orva-card';
        card.tabIndex = 0;
        card.setAttribute('role', 'button');
        var count = page.root.appendChild(make('div', 'orva-card-count'));
        var row = page.actions();
        var previous = button(row, 'orva-card-previous', TEXT.previousCard, function () { show(at - 1); });
        button(row, 'orva-card-turn', TEXT.turn, function () { turn(); });
        var next = button(row, 'orva-card-next', TEXT.nextCard, function () { show(at + 1); });
        function draw() {
            card.textContent = asText(turned ? answers[at] : questions[at]);
            card.classList.toggle('orva-answer-side', turned);
            card.setAttribute('data-side', turned ? 'answer' : 'question');
            count.textContent = format(TEXT.card, at + 1, questions.length);
            previous.disabled = at === 0;
            next.disabled = at === questions.length - 1;
        }
        function show(n) {
            at = Math.max(0, Math.min(questions.length - 1, n));
            turned = false;
            draw();
        }
        function turn() {
            turned = !turned;
            draw();
        }
        card.addEventListener('click', turn);
        card.addEventListener('keydown', function (event) {
            if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                turn();
            }
        });
        show(0);
        page.finish();
    };

    var GALLOWS = [
        'M20 170 H140', 'M50 170 V15', 'M50 15 H110', 'M110 15 V35',
        'M110 55 m-18 0 a18 18 0 1 0 36 0 a18 18 0 1 0 -36 0', 'M110 73 V120',
        'M110 85 L88 105 M110 85 L132 105', 'M110 120 L92 150 M110 120 L128 150'
    ];

    // Guessing the phrases of the page's table letter by letter, with seven misses allowed.
    kinds.hangman = function (page) {
        page.start();
        var rows = Array.prototype.slice.call(inert(page.value('text', '')).querySelectorAll('tr'));
        var topic = rows.length ? rows[0].textContent.trim() : '';
        var phrases = rows.slice(1).map(function (tr) {
            var cells = tr.querySelectorAll('td');
            return {notes: cells[0] ? cells[0].textContent.trim() : '',
                    phrase: cells[1] ? cells[1].textContent.trim() : ''};
        }).filter(function (p) { return p.phrase !== ''; });
        if (topic) page.root.appendChild(make('h2', 'orva-topic', topic));
        var game = page.root.appendChild(make('div', 'orva-hangman'));
        var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        svg.setAttribute('viewBox', '0 0 160 180');
        svg.setAttribute('class', 'orva-gallows');
        svg.setAttribute('role', 'img');
        var parts = GALLOWS.map(function (d) {
            var path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
            path.setAttribute('d', d);
            path.setAttribute('class', 'orva-part');
            svg.appendChild(path);
            return path;
        });
        game.appendChild(svg);
        var side = game.appendChild(make('div'));
        var shownPhrase = side.appendChild(make('div', 'orva-phrase'));
        shownPhrase.id = 'orva-phrase';
        var hint = side.appendChild(make('p', 'orva-caption'));
        var letters = side.appendChild(make('div', 'orva-letters'));
        var result = side.appendChild(make('p', 'orva-result'));
        result.id = 'orva-result';
        var again = button(side, 'orva-next-phrase', TEXT.nextPhrase, function () { start(at + 1); });
        var at = 0;
        var guessed = {};
        var misses = 0;
        function isLetter(ch) { return ch.toLowerCase() !== ch.toUpperCase(); }
        function draw() {
            var phrase = phrases[at].phrase;
            var open = 0;
            shownPhrase.textContent = phrase.split('').map(function (ch) {
                if (!isLetter(ch)) return ch;
                if (guessed[ch.toUpperCase()]) return ch;
                open++;
                return '_';
            }).join('');
            parts.forEach(function (part, i) { part.style.visibility = i < misses ? 'visible' : 'hidden'; });
            svg.setAttribute('data-misses', String(misses));
            var over = open === 0 || misses >= parts.length - 1;
            if (open === 0) result.textContent = TEXT.hangmanWon;
            else if (over) result.textContent = format(TEXT.hangmanLost, phrase);
            else result.textContent = '';
            Array.prototype.forEach.call(letters.children, function (b) {
                b.disabled = over || !!guessed[b.getAttribute('data-letter')];
            });
            again.hidden = !over;
            again.textContent = at + 1 < phrases.length ? TEXT.nextPhrase : TEXT.playAgain;
        }
        function start(n) {
            at = phrases.length ? n % phrases.length : 0;
            guessed = {};
            misses = 0;
            hint.textContent = phrases[at].notes ? format(TEXT.hangmanHint, phrases[at].notes) : '';
            draw();
        }
        if (!phrases.length) return page.finish();
        var alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('');
        phrases.forEach(function (p) {
            p.phrase.split('').forEach(function (ch) {
                var up = ch.toUpperCase();
                if (isLetter(ch) && alphabet.indexOf(up) < 0) alphabet.push(up);
            });
        });
        alphabet.forEach(function (letter) {
            var b = button(letters, 'orva-letter-' + letter, letter, function () {
                guessed[letter] = true;
                if (phrases[at].phrase.toUpperCase().indexOf(letter) < 0) misses++;
                draw();
            });
            b.setAttribute('data-letter', letter);
        });
        start(0);
        page.finish();
    };

    // ---- contents ----

    // Asks the lesson page for its tree and lists the part the address names: "?p_012" a
    // Topics page, "?3" the third row of the tree, nothing the whole lesson.
    kinds.topics = function (page) {
        page.start();
        var area = page.root.appendChild(make('div'));
        area.id = 'orva-contents';
        var answered = false;
        function draw(tree, lessonTitle) {
            answered = true;
            area.textContent = '';
            if (lessonTitle) page.root.querySelector('.orva-title').textContent = lessonTitle;
            var nodes = (tree || []).map(function (n) {
                return {level: +n.level || 0, caption: asText(n.caption), target: String(n.target || '')};
            });
            var query = global.location.search.replace(/^\?/, '');
            var from = 0;
            var to = nodes.length;
            var root = -1;
            if (/^\d+$/.test(query)) root = +query - 1;
            else if (query) {
                nodes.forEach(function (n, i) { if (root < 0 && n.target === 'contents.htm?' + query) root = i; });
            }
            if (root >= 0 && root < nodes.length) {
                var end = root + 1;
                while (end < nodes.length && nodes[end].level > nodes[root].level) end++;
                if (end > root + 1) {
                    from = root + 1;
                    to = end;
                    page.root.querySelector('.orva-title').textContent = nodes[root].caption;
                }
            }
            if (from >= to) {
                area.appendChild(make('p', 'orva-message', TEXT.noContents));
                return;
            }
            var base = Math.min.apply(null, nodes.slice(from, to).map(function (n) { return n.level; }));
            var ul = area.appendChild(make('ul', 'orva-contents-list'));
            nodes.slice(from, to).forEach(function (n, k) {
                var li = ul.appendChild(make('li'));
                li.style.paddingLeft = (0.9 + 1.4 * (n.level - base)) + 'em';
                if (isLessonURL(n.target)) {
                    var a = li.appendChild(make('a', '', n.caption));
                    a.href = n.target;
                    a.id = 'orva-topic-' + (from + k + 1);
                } else {
                    li.appendChild(make('span', '', n.caption));
                }
            });
            document.documentElement.setAttribute('data-contents', String(to - from));
        }
        global.addEventListener('message', function (event) {
            var data = event.data;
            if (event.source === global.parent && data && data.orva === 'tree') draw(data.tree, data.title);
        });
        if (global.parent !== global) {
            global.parent.postMessage({orva: 'tree?'}, '*');
            setTimeout(function () {
                if (!answered) area.appendChild(make('p', 'orva-message', TEXT.openLesson));
            }, 2000);
        } else {
            area.appendChild(make('p', 'orva-message', TEXT.openLesson));
        }
        page.finish();
    };

    // ---- the frames of the lesson page ----

    // Answers its frames: the tree and the lesson's title, and the pages the outline and the
    // navigation bar open in the body frame.
    function lessonFrames(lesson) {
        var frames = Array.prototype.slice.call(document.querySelectorAll('iframe'));
        var body = document.querySelector('iframe[name=body]');
        document.title = lesson.title || document.title;
        function ours(source) {
            return frames.some(function (f) { return f.contentWindow === source; });
        }
        global.addEventListener('message', function (event) {
            var data = event.data;
            if (!ours(event.source) || !data || typeof data !== 'object') return;
            if (data.orva === 'tree?') {
                event.source.postMessage({orva: 'tree', tree: (lesson.tree || []).map(function (n) {
                    return {level: n.level, caption: n.caption, target: n.target};
                }), title: lesson.title}, '*');
            } else if (data.orva === 'info?') {
                event.source.postMessage({orva: 'info', title: lesson.title, revision: lesson.revision,
                                          lessonId: lesson.lessonId}, '*');
            } else if (data.orva === 'open' && body && (isLessonURL(data.url) || data.url === 'f-body.htm')) {
                body.src = data.url;
            } else if (data.orva === 'exit') {
                global.location.href = 'exit.htm';
            }
        });
    }

    // The outline and the navigation bar open their links through the lesson page.
    function frameLinks() {
        document.addEventListener('click', function (event) {
            var link = event.target.closest ? event.target.closest('a[target]') : null;
            if (!link || global.parent === global) return;
            var target = link.getAttribute('target').toLowerCase();
            var url = link.getAttribute('href');
            if (target === 'body') {
                event.preventDefault();
                global.parent.postMessage({orva: 'open', url: url}, '*');
            } else if (target === '_top' && url === 'exit.htm') {
                event.preventDefault();
                global.parent.postMessage({orva: 'exit'}, '*');
            }
        });
        if (global.parent === global) return;
        global.addEventListener('message', function (event) {
            var data = event.data;
            var title = document.getElementById('orva-lesson-title');
            if (event.source === global.parent && data && data.orva === 'info' && title) {
                title.textContent = data.title || '';
            }
        });
        if (document.getElementById('orva-lesson-title')) global.parent.postMessage({orva: 'info?'}, '*');
    }

    // Draws a page of the given kind into root, with the values and the navigation the
    // host gives (see LESSON_HOST); answers the page.
    function draw(kind, root, host) {
        var known = kinds.hasOwnProperty(kind) ? kind : 'unsup';
        var page = new Page(known, root, host);
        kinds[known](page);
        return page;
    }

    // A page of the HTML lesson, from the variables its script block set.
    function show(kind) {
        var root = document.getElementById('page') || document.body.appendChild(make('div'));
        lessonPage = draw(kind, root, LESSON_HOST);
        document.title = lessonPage.title || document.title;
        document.documentElement.setAttribute('data-page-kind', lessonPage.kind);
    }

    global.ORVA = {
        show: show,
        draw: draw,
        FEEDBACK: FEEDBACK,
        MATCH: MATCH,
        Item: Item,
        Box: Box,
        lessonFrames: lessonFrames,
        frameLinks: frameLinks,
        text: TEXT
    };
})(window);
