// One web request of the web game under node (run.js): the request as JSON on standard input
// ({method, url, body, maxBody, startMs, totalMs}), the outcome as JSON on standard output
// ({connected, status, body (base64), error}), with the page's limits: a body past maxBody and
// an answer that does not start within startMs or end within totalMs fail as a failed
// connection does.
"use strict";
const http = require("http");
const https = require("https");

let input = "";
process.stdin.on("data", (chunk) => (input += chunk));
process.stdin.on("end", () => {
  const request = JSON.parse(input);
  let settled = false;
  const finish = (answer) => {
    if (settled) return;
    settled = true;
    process.stdout.write(JSON.stringify(answer));
    process.exit(0);
  };
  const fail = (error) => finish({connected: false, status: 0, error: error});
  const tooLong = "the answer is longer than " + request.maxBody + " bytes";
  let url;
  try {
    url = new URL(request.url);
  } catch (e) {
    fail("not a web address: " + request.url);
    return;
  }
  const client = url.protocol === "https:" ? https : url.protocol === "http:" ? http : null;
  if (!client) {
    fail("not a web address: " + request.url);
    return;
  }
  const headers = {"User-Agent": "Quillmere"};
  if (request.method === "POST") {
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    headers["Content-Length"] = Buffer.byteLength(request.body || "");
  }
  const startTimer = setTimeout(() => fail("no answer within " + request.startMs / 1000 + " s"), request.startMs);
  setTimeout(() => fail("timed out after " + request.totalMs / 1000 + " s"), request.totalMs);
  const sent = client.request(url, {method: request.method, headers: headers}, (response) => {
    clearTimeout(startTimer);
    const announced = Number(response.headers["content-length"]);
    if (request.maxBody > 0 && announced > request.maxBody) {
      fail(tooLong);
      return;
    }
    const parts = [];
    let length = 0;
    response.on("data", (chunk) => {
      length += chunk.length;
      if (request.maxBody > 0 && length > request.maxBody) fail(tooLong);
      else parts.push(chunk);
    });
    response.on("end", () => {
      const status = response.statusCode;
      finish({connected: true, status: status, body: Buffer.concat(parts).toString("base64"),
              error: status >= 400 ? "HTTP " + status : ""});
    });
    response.on("error", (e) => fail(String(e.message || e)));
  });
  sent.on("error", (e) => fail(String(e.message || e)));
  if (request.method === "POST") sent.write(request.body || "");
  sent.end();
});
