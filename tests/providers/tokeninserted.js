// A reader comes while a page listens to two script objects of one provider.
var list = create('X509Enrollment.CCspInformations');
list.AddAvailableCsps();
var first = list.ItemByIndex(0), again = list.ItemByIndex(0), calls = 0, loaded = 0;
function listener() { ++calls; }
first.addEventListener('tokeninserted', listener);
first.addEventListener('certloaded', function () { ++loaded; });
again.addEventListener('TokenInserted', listener);
again.removeEventListener('tokeninserted', listener);
waitFor('the event', function () { return calls > 0; }, function () {
  setTimeout(function () { equal([calls, loaded], [1, 0]); }, 500);
});
